/*
 * Computes the top-left corner for a window opened from a practice window by one of four rules,
 * all on frame geometry. place collects the practice window's frame, the moved window's outer size
 * and the screen size, then dispatches on the rule. Only Fitted uses the screen size.
 */
#include "ui/window_placing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/qt_bridge.h"

namespace kf::ui {

QPoint atWindow(const QRect& practiceFrame) { return practiceFrame.topLeft(); }

QPoint fitted(const QRect& practiceFrame, const QSize& outer, const QSize& screen) {
    QPoint at = practiceFrame.topLeft();
    // The bottom limit is the screen height less 495 twips. If px(495) were 33, a 500 px tall
    // window at top 600 on a 1024 px screen gives 1100 > 991, so its top becomes 491.
    if (at.y() + outer.height() > screen.height() - px(495)) at.setY(screen.height() - outer.height() - px(495));
    if (at.x() + outer.width() > screen.width()) at.setX(screen.width() - outer.width());
    // The clamps to 0 come last, so a window larger than the screen keeps its top-left corner on
    // the screen and overflows at the right or bottom.
    if (at.y() < 0) at.setY(0);
    if (at.x() < 0) at.setX(0);
    return at;
}

QPoint topCentred(const QRect& practiceFrame, const QSize& outer) {
    // Integer halving rounds an odd difference toward zero; a window wider than the frame starts
    // left of the frame.
    return {practiceFrame.left() + (practiceFrame.width() - outer.width()) / 2, practiceFrame.top()};
}

QPoint centred(const QRect& practiceFrame, const QSize& outer) {
    return {practiceFrame.left() + (practiceFrame.width() - outer.width()) / 2,
            practiceFrame.top() + (practiceFrame.height() - outer.height()) / 2};
}

void place(QWidget* w, const QWidget* practiceWindow, Placing rule) {
    const QRect frame = practiceWindow->frameGeometry();
    // Takes the larger of frame size and widget size in each direction, so a frame size smaller
    // than the widget never shrinks the size used.
    const QSize outer = w->frameGeometry().size().expandedTo(w->size());
    QScreen* screen = practiceWindow->screen() ? practiceWindow->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1280 by 1024 screen is assumed.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1280, 1024);
    switch (rule) {
    case Placing::AtWindow: w->move(atWindow(frame)); break;
    case Placing::Fitted: w->move(fitted(frame, outer, screenSize)); break;
    case Placing::TopCentred: w->move(topCentred(frame, outer)); break;
    case Placing::Centred: w->move(centred(frame, outer)); break;
    }
}

}  // namespace kf::ui
