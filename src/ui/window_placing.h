#pragma once
// Where screens opened from a practice window go. All rules work on frame
// (outer) geometry in pixels of the desktop; the twips of the rules are
// converted here.
#include <QRect>

class QWidget;

namespace kf::ui {

// The top-left corner of `w` at the top-left corner of the practice window.
QPoint atWindow(const QRect& practiceFrame);
// As atWindow, then kept on the screen: a bottom below the screen height − 495
// twips moves up, a right edge beyond the screen width moves left, and a
// negative top or left becomes 0.
QPoint fitted(const QRect& practiceFrame, const QSize& outerSize, const QSize& screenSize);
// At the practice window's top, centred horizontally on it.
QPoint topCentred(const QRect& practiceFrame, const QSize& outerSize);
// Centred on the practice window.
QPoint centred(const QRect& practiceFrame, const QSize& outerSize);

// Moves `w` by one of the rules; the screen is the practice window's.
enum class Placing { AtWindow, Fitted, TopCentred, Centred };
void place(QWidget* w, const QWidget* practiceWindow, Placing rule);

}  // namespace kf::ui
