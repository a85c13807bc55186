// Commands registered from outside reach every practice screen, also the one
// a mode switch makes.
#include "records/program_state.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "practice/screens/practice_screen.h"
#include "practice/screens/screen_setup.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

TEST(PracticeSetupTest, RegisteredCommandsSurviveAModeSwitch) {
    ui::installFontSubstitutions();
    test::TempDir dir;
    FakeClock clock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};
    ProgramState state;
    state.dataFolder = dir.path();
    state.clock = &clock;
    state.settings.numberSlots[slot::ScreenSize] = 3;

    std::vector<PracticeMode> calls;
    // Each PracticeScreen built from here on runs the callbacks stored with setSetup; this one
    // binds mnuMail to a handler that records the mode of the screen it was bound to, so the calls
    // show which screen ran it.
    practice_setup::setSetup("test", [&](PracticeScreen& screen) {
        screen.setCommandHandler(QStringLiteral("mnuMail"), [&calls, s = &screen] { calls.push_back(s->mode()); });
    });
    PracticeScreen* first = openPracticeScreen(state, PracticeMode::LettersOnly, 1500, 1200);
    // The action is enabled here because a handler was bound to it.
    ASSERT_TRUE(first->action("mnuMail")->isEnabled());
    first->action("mnuMail")->trigger();

    QPointer<PracticeScreen> old = first;
    // switchMode replaces the window and the old screen is deleted later, so posted deferred
    // deletes must run before the QPointer reads null.
    first->switchMode(PracticeMode::Digits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(old.isNull());
    PracticeScreen* now = nullptr;
    // The replacement is the visible PracticeScreen among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) now = p;
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(now->action("mnuMail")->isEnabled());
    now->action("mnuMail")->trigger();
    EXPECT_EQ(calls, (std::vector<PracticeMode>{PracticeMode::LettersOnly, PracticeMode::Digits}));

    // Storing an empty function under the same key removes the setup, so a screen opened
    // afterwards leaves mnuMail disabled.
    practice_setup::setSetup("test", {});
    now->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PracticeScreen* bare = openPracticeScreen(state, PracticeMode::Digits, 1500, 1200);
    EXPECT_FALSE(bare->action("mnuMail")->isEnabled());
    bare->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kf
