#pragma once
// The key event a user's keyboard sends for one drill cell, for the benchmarks
// that type a whole run into the practice window.
#include <QKeyEvent>
#include <string>

#include "practice/modes.h"

namespace kf::bench {

inline QKeyEvent* keyFor(PracticeMode mode, const std::string& cell) {
    if (cell == kSpaceCell)
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    if (cell == kAmpersandCell)
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ShiftModifier, QStringLiteral("&"));
    const char c = cell[0];
    if (mode == PracticeMode::Digits)
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::KeypadModifier, QString(QChar(c)));
    int key = c;
    if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
    return new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
}

}  // namespace kf::bench
