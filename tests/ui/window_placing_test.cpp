/*
 * Checks where screens are placed against the practice window: fitted starts at the practice
 * window's corner and pulls the screen back inside the desktop, and the others place at it or
 * centre on it.
 */
#include <gtest/gtest.h>

#include "ui/window_placing.h"

namespace kf::ui {
namespace {

TEST(WindowPlacing, FittedKeepsTheScreenOnTheDesktop) {
    const QSize screen(1280, 1024);
    const QSize outer(600, 400);
    struct Case {
        const char* what;
        QRect practice;
        QPoint expected;
    };
    // Expected corners: x=900 overruns 1280, giving 1280−600=680; y=800 gives 1024−400−33=591,
    // which keeps the 33 px margin; negative coordinates clamp to 0.
    const Case cases[] = {
        {"fits: at the practice window", QRect(100, 200, 656, 330), QPoint(100, 200)},
        {"too low: bottom 495 twips (33 px) above the screen's", QRect(100, 800, 656, 330),
         QPoint(100, 1024 - 400 - 33)},
        {"too far right", QRect(900, 100, 656, 330), QPoint(680, 100)},
        {"negative corner", QRect(-50, -20, 656, 330), QPoint(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(fitted(c.practice, outer, screen), c.expected) << c.what;
    // A screen taller than the desktop ends at the top.
    EXPECT_EQ(fitted(QRect(10, 10, 656, 330), QSize(600, 1200), screen).y(), 0);
}

TEST(WindowPlacing, CentredRules) {
    const QRect practice(100, 200, 600, 300);
    EXPECT_EQ(atWindow(practice), QPoint(100, 200));
    // Centring across uses (600−400)/2=100; centred also centres down, with (300−100)/2=100.
    EXPECT_EQ(topCentred(practice, QSize(400, 500)), QPoint(200, 200));
    EXPECT_EQ(centred(practice, QSize(400, 100)), QPoint(200, 300));
}

}  // namespace
}  // namespace kf::ui
