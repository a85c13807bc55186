#pragma once
// The earlier version's control names live on as objectNames: tests, the
// accessibility and fit checks and readers of the earlier version find the
// controls by them, while the members are named by role.
#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

namespace kf::ui {

// A control of an array, "lblLap(2)".
inline QString indexedName(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

inline void nameAs(QObject* control, const char* earlier) { control->setObjectName(QLatin1String(earlier)); }

// Every control of an array as "Name(i)"; unused places stay empty.
template <typename Control, std::size_t N>
void nameEach(const std::array<Control*, N>& controls, const char* earlier) {
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i]) controls[i]->setObjectName(indexedName(earlier, static_cast<int>(i)));
}

}  // namespace kf::ui
