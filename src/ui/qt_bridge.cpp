/*
 * Maps the Windows face names kept in the settings onto installed faces through one shared table.
 * The same table registers Qt's font substitutions and decides whether a named font counts as
 * installed; makeFont builds a font by the Windows name and leaves the lookup to those
 * substitutions.
 */
#include "ui/qt_bridge.h"

#include <QFontDatabase>

namespace kf::ui {
namespace {
struct Substitute {
    const char* windowsName;
    const char* face;
};
// Debian's IPA fonts carry the metrics closest to the Windows faces.
constexpr Substitute kSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
};
}  // namespace

void installFontSubstitutions() {
    for (const auto& s : kSubstitutes) QFont::insertSubstitution(QString::fromUtf8(s.windowsName), s.face);
}

bool isFontAvailable(const QString& windowsName, const QStringList& installed) {
    // A face installed under its own name wins; otherwise only an exact, case-sensitive match of a
    // table name checks its substitute, and an unlisted missing face gives false.
    if (installed.contains(windowsName, Qt::CaseInsensitive)) return true;
    for (const auto& s : kSubstitutes)
        if (windowsName == QString::fromUtf8(s.windowsName))
            return installed.contains(QString::fromLatin1(s.face), Qt::CaseInsensitive);
    return false;
}

QFont makeFont(const QString& windowsName, double pointSize, bool bold) {
    QFont f(windowsName);
    // A size of zero, below zero or NaN falls back to 9 points.
    f.setPointSizeF(pointSize > 0 ? pointSize : 9);
    f.setBold(bold);
    return f;
}

}  // namespace kf::ui
