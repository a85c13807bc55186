// The practice screens in a real event loop: whole runs typed through Qt key
// events with a fake clock, the geometry of every size, compact mode, menus.
#include "records/program_state.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <fstream>

#include "practice/run_engine.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_layout.h"
#include "practice/screens/practice_screen.h"
#include "practice/screens/readme_location.h"
#include "support/qt/test_navigator.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"
#include "ui/cell_array.h"

namespace kf {
namespace {

// Each test gets a fresh temporary data folder, a fake clock, a program state and a test
// navigator. SetUp fills the state before a test calls open, because openPracticeScreen reads it
// when the screen is built.
class PracticeScreenTest : public ::testing::Test {
protected:
    // Font substitutions are installed once per suite so that text metrics match across tests.
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }

    void SetUp() override {
        state.dataFolder = dir.path();
        state.clock = &clock;
        // A limit of 49 and size 3 are the base values. The geometry tables below are written for
        // size 3.
        state.settings.numberSlots[slot::MissLimit] = 49;
        state.settings.numberSlots[slot::ScreenSize] = 3;
        state.settings.countdownAndDotSize = 33;  // start at once, dot size 3
        // Start of practice at 12:00, counted in seconds since midnight.
        state.practiceStartTime = 12 * 3600;
        // Quitting is only counted, so tests can check whether and how often the screen would end
        // the program.
        state.quit = [this] { ++quits; };
    }
    // Clearing the finish handler before close stops a closing screen from writing into this
    // fixture. Flushing deferred deletes destroys the screens before the next test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* s = qobject_cast<PracticeScreen*>(w)) {
                s->setFinishHandler({});
                s->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PracticeScreen* open(PracticeMode mode, int left = 1500, int top = 1200) {
        PracticeScreen* s = openPracticeScreen(state, nav, mode, left, top);
        // The handler copies the run log and the miss count and counts finishes, so tests can
        // check what a finished run handed off.
        s->setFinishHandler([this](const RunLog& log, TopRecord& run) {
            finished = log;
            finishedMisses = run.misses;
            ++finishes;
        });
        return s;
    }

    // READY by a click, then the first countdown tick says GO (countdown "at once").
    void go(PracticeScreen* s) {
        // The click leaves the engine in Countdown. With the countdown set to start at once, the
        // first tick after 50 ms of fake time moves it to Running. Its ASSERTs end only this
        // helper, not the calling test.
        QTest::mouseClick(s->readyButton(), Qt::LeftButton);
        ASSERT_EQ(s->engine().state(), RunState::Countdown);
        clock.advance(50);
        s->engine().countdownTick();
        ASSERT_EQ(s->engine().state(), RunState::Running);
    }

    // The widget a real key press would reach.
    QWidget* keyTarget(PracticeScreen* s) {
        QWidget* f = s->focusWidget();
        // With no focused widget, key events go to the central widget, as a real key press would.
        return f ? f : s->centralWidget();
    }

    // One key for a cell, as a user of the mode types it.
    void typeCell(PracticeScreen* s, const std::string& cell, bool keypad = false) {
        QWidget* w = keyTarget(s);
        if (s->mode() == PracticeMode::Digits) {
            // Digits mode takes the space cell as Space or keypad Plus, and each digit as its key
            // with the keypad modifier when asked. This lets keyUse tell the two key groups apart.
            if (cell == kSpaceCell)
                QTest::keyClick(w, keypad ? Qt::Key_Plus : Qt::Key_Space, keypad ? Qt::KeypadModifier : Qt::NoModifier);
            else
                QTest::keyClick(w, Qt::Key(Qt::Key_0 + (cell[0] - '0')), keypad ? Qt::KeypadModifier : Qt::NoModifier);
            return;
        }
        if (cell == kSpaceCell) {
            QTest::keyClick(w, ' ');
        } else if (cell == kAmpersandCell) {
            // The ampersand needs Shift, as on a real keyboard.
            QTest::keyClick(w, '&', Qt::ShiftModifier);
        } else if (s->mode() == PracticeMode::LettersOnly && cell[0] >= 'a' && cell[0] <= 'z') {
            // Small letters in letters-only mode are sent as plain letter keys with no text, the
            // way a key press with no Shift arrives.
            QTest::keyClick(w, Qt::Key(Qt::Key_A + (cell[0] - 'a')));
        } else {
            QTest::keyClick(w, cell[0]);
        }
    }

    // Each key comes after 100 ms of fake time and always types the cell at the current position,
    // so a drill typed this way has no misses. With the default length it finishes the run.
    void typeDrill(PracticeScreen* s, int keys = kDrillLength, bool keypad = false) {
        for (int i = 0; i < keys; ++i) {
            clock.advance(100);
            typeCell(s, s->engine().drill()[s->engine().position()], keypad);
        }
    }

    test::TempDir dir;
    // The fake clock starts at tick 5000 with a fixed local time. Tests move both with advance and
    // setLocal.
    FakeClock clock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};
    ProgramState state;
    test::TestNavigator nav;
    int quits = 0;
    RunLog finished;
    // This stays -1 until a run finishes, so a run that never reached the handler shows up in the
    // check.
    int finishedMisses = -1;
    int finishes = 0;
};

struct RunCase {
    const char* what;
    PracticeMode mode;
    LetterCase letterCase;
    bool keypad;
};

// Every mode, letter case and key group must carry a typed run to the finish handler with the same
// timings.
TEST_F(PracticeScreenTest, WholeRunsTypedThroughKeyEventsReachTheHandOff) {
    const RunCase cases[] = {
        {"letters only, capitals", PracticeMode::LettersOnly, LetterCase::Capitals, false},
        {"letters only, small letters", PracticeMode::LettersOnly, LetterCase::Small, false},
        {"mixed case", PracticeMode::MixedCase, LetterCase::Capitals, false},
        {"all keys", PracticeMode::AllKeys, LetterCase::Capitals, false},
        {"digits, main row", PracticeMode::Digits, LetterCase::Capitals, false},
        {"digits, keypad", PracticeMode::Digits, LetterCase::Capitals, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        state.letterCase = c.letterCase;
        // The counter is reset for each case because the fixture outlives the screens.
        finishes = 0;
        PracticeScreen* s = open(c.mode);
        go(s);
        EXPECT_EQ(s->label("Label3")->text(), QStringLiteral(" GO!"));
        const std::uint32_t goTime = s->engine().log().okTime[0];
        typeDrill(s, 199, c.keypad);
        EXPECT_EQ(s->engine().position(), 199);
        // A lap reading of 4.0 s equals 40 keys at 100 ms each.
        EXPECT_EQ(s->label("LapTime(0)")->text(), QStringLiteral("4.0 "));
        EXPECT_EQ(s->label("LapTime(3)")->text(), QStringLiteral("4.0 "));
        // Typed cells are cleared from the board, while the last cell still shows its text.
        EXPECT_EQ(s->boardCell(198).text, QString());
        EXPECT_FALSE(s->boardCell(199).text.isEmpty());
        typeDrill(s, 1, c.keypad);
        ASSERT_EQ(finishes, 1);
        EXPECT_EQ(finished.position, 200);
        EXPECT_EQ(finishedMisses, 0);
        // GO stamps okTime[0], and each of the 200 keys comes after 100 ms, so the last stamp is
        // 200 × 100 = 20000 ms later.
        EXPECT_EQ(finished.okTime[200] - goTime, 200u * 100u);
        if (c.mode == PracticeMode::Digits) {
            // Only the key group the case used may show in keyUse, and it must show at least once.
            const int keypadKeys = finished.keyUse[1];
            const int mainKeys = finished.keyUse[0];
            EXPECT_EQ(c.keypad ? mainKeys : keypadKeys, 0);
            EXPECT_GT(c.keypad ? keypadKeys : mainKeys, 0);
        }
        s->close();
        // The screen is closed and deleted before the next case opens a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PracticeScreenTest, MissesRedCellsAndBackSpaceRestoresTheBoardOnly) {
    // Setting -1 switches on BackSpace after a miss and turns off the miss sound.
    state.settings.backSpaceOnMiss = -1;
    state.settings.missSoundOff = -1;
    PracticeScreen* s = open(PracticeMode::Digits);
    go(s);
    const std::string first = s->engine().drill()[0];
    // The wrong key only has to differ from the first cell: 8 if that cell is 9, otherwise 9.
    const Qt::Key wrong = first == "9" ? Qt::Key_8 : Qt::Key_9;
    QTest::keyClick(keyTarget(s), wrong);
    // A miss marks the cell in miss ink on both the board and the strip, and Label11 counts it.
    EXPECT_EQ(s->boardCell(0).ink, 0x0000FFu);
    EXPECT_EQ(s->stripCell(0).ink, 0x0000FFu);
    EXPECT_EQ(s->label("Label11")->text(), QStringLiteral("1"));
    // The correct key while BackSpace is pending is one more miss.
    typeCell(s, first);
    // Until BackSpace is pressed, even the correct key is judged a miss and the position stays at
    // 0.
    EXPECT_EQ(s->engine().position(), 0);
    QTest::keyClick(keyTarget(s), Qt::Key_Backspace);
    // BackSpace gives the board cell back its mode colour. The strip keeps the miss ink as a
    // record.
    EXPECT_EQ(s->boardCell(0).ink, modeColour(PracticeMode::Digits, LetterCase::Capitals));
    EXPECT_EQ(s->stripCell(0).ink, 0x0000FFu);
    typeCell(s, first);
    EXPECT_EQ(s->engine().position(), 1);
    // The miss and the correct-key-before-BackSpace make two misses in all.
    EXPECT_EQ(s->engine().misses(), 2);

    // A "＿" cell: white, red after a miss, white again on the board after BackSpace.
    while (s->engine().position() < kDrillLength - 1 && s->engine().drill()[s->engine().position()] != kSpaceCell)
        typeCell(s, s->engine().drill()[s->engine().position()]);
    // If the drill has no space cell before its last cell, the loop stops there and the check
    // below is skipped.
    const int p = s->engine().position();
    if (s->engine().drill()[p] == kSpaceCell) {
        EXPECT_EQ(s->boardCell(p).ink, colours::kWhite);
        QTest::keyClick(keyTarget(s), Qt::Key_5);
        EXPECT_EQ(s->boardCell(p).ink, colours::kRed);
        QTest::keyClick(keyTarget(s), Qt::Key_Backspace);
        EXPECT_EQ(s->boardCell(p).ink, colours::kWhite);
        EXPECT_EQ(s->stripCell(p).ink, colours::kRed);
    }
}

// Before GO each board cell is empty and painted in its ink colour as a bar, so the drill is
// hidden. After GO the background differs from the ink, and space cells are drawn in white.
TEST_F(PracticeScreenTest, SpaceCellsShowWhiteAndHiddenCellsAreBars) {
    PracticeScreen* s = open(PracticeMode::Digits);
    const Bgr ink = modeColour(PracticeMode::Digits, LetterCase::Capitals);
    for (int i = 0; i < kDrillLength; ++i) {
        EXPECT_TRUE(s->boardCell(i).text.isEmpty());
        EXPECT_EQ(s->boardCell(i).background, ink);
    }
    go(s);
    for (int i = 0; i < kDrillLength; ++i) {
        const bool space = s->engine().drill()[i] == kSpaceCell;
        EXPECT_EQ(s->boardCell(i).ink, space ? colours::kWhite : ink) << i;
        EXPECT_NE(s->boardCell(i).background, ink) << i;
    }
}

// Positions and sizes are in twips. innerWidth and innerHeight are the central widget's size.
struct GeometryCase {
    int size;
    TwipBox cell41;
    double stripLeft;
    double innerWidth, innerHeight;
    TwipBox lap2;
};

// The tolerance of 15 twips is one pixel at 96 dpi. Size 2 scales size 3 by 1.143 and size 4 by
// 0.929: for example, 9840 × 1.143 = 11247.12 and 9840 × 0.929 = 9141.36.
TEST_F(PracticeScreenTest, BoardAndLabelsFollowTheSizeTables) {
    const GeometryCase cases[] = {
        {2, {510, 1650, 255, 375}, 615, 11247.12, 4954.905, {10140, 2205, 855, 375}},
        {3, {450, 1440, 225, 330}, 540, 9840, 4335, {8880, 1920, 735, 330}},
        {4, {420, 1335, 210, 300}, 495, 9141.36, 4027.215, {8235, 1785, 720, 300}},
    };
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.size);
        s->setScreenSize(c.size);
        EXPECT_EQ(s->screenSize(), c.size);
        const TwipBox b = s->boardCellBox(41);
        EXPECT_NEAR(b.left, c.cell41.left, 15);
        EXPECT_NEAR(b.top, c.cell41.top, 15);
        EXPECT_NEAR(b.width, c.cell41.width, 15);
        EXPECT_NEAR(b.height, c.cell41.height, 15);
        EXPECT_NEAR(s->stripCellBox(0).left, c.stripLeft, 15);
        EXPECT_NEAR(pixelsToTwips(s->centralWidget()->width()), c.innerWidth, 15);
        EXPECT_NEAR(pixelsToTwips(s->centralWidget()->height()), c.innerHeight, 15);
        const QRect lap = s->label("LapTime(2)")->geometry();
        EXPECT_NEAR(pixelsToTwips(lap.x()), c.lap2.left, 15);
        EXPECT_NEAR(pixelsToTwips(lap.y()), c.lap2.top, 15);
        EXPECT_NEAR(pixelsToTwips(lap.width()), c.lap2.width, 15);
        // The size menu item that matches the current size is checked.
        EXPECT_TRUE(s->action(qPrintable(QStringLiteral("mnuPoint(%1)").arg(c.size)))->isChecked());
        EXPECT_TRUE(s->label("KeikaTime")->font().bold());
    }
    // Exactly at 中: cell 41 at 450, 1440.
    s->setScreenSize(3);
    EXPECT_EQ(s->boardCellBox(41).left, 450);
    EXPECT_EQ(s->boardCellBox(41).top, 1440);
}

TEST_F(PracticeScreenTest, CompactModeShowsTheScrollingStripOnly) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    // F2 on READY toggles compact mode. The setting is saved to the CompactMode slot at once.
    QTest::keyClick(s->readyButton(), Qt::Key_F2);
    ASSERT_TRUE(s->isCompact());
    EXPECT_EQ(state.settings.numberSlots[slot::CompactMode], 1);
    EXPECT_FALSE(s->menuBar()->isVisible());
    EXPECT_EQ(s->readyButton()->text(), QStringLiteral("ready"));
    EXPECT_FALSE(s->readyButton()->font().bold());
    for (const char* hidden : {"Label11", "Label10", "Label7", "Label8", "Label3"})
        EXPECT_FALSE(s->label(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(s->label("KeikaTime")->isVisible());
    EXPECT_FALSE(s->label("KeikaTime")->font().bold());
    EXPECT_FALSE(s->boardCell(0).visible);
    // 中: 25 strip cells visible while idle, Line1 under them.
    EXPECT_TRUE(s->stripCell(24).visible);
    EXPECT_FALSE(s->stripCell(25).visible);
    // At size 3 the strip starts at 540 with a pitch of 210, and cell width 225 gives Line1's
    // right end: 540 + 24 × 210 + 225 = 5805.
    EXPECT_EQ(s->line1(), std::make_pair(540.0, 540.0 + 24 * 210 + 225));
    EXPECT_NEAR(pixelsToTwips(s->width()), 5970 + 270, 15);

    go(s);
    typeDrill(s, 1);
    EXPECT_TRUE(s->stripCell(25).visible);
    // Each key scrolls the strip left by one pitch, so one key gives -210 and three keys give
    // -630. Cell 25 comes into view.
    EXPECT_EQ(s->stripOffset(), -210);
    EXPECT_EQ(s->line1().second, 540 + 25 * 210 + 225);
    typeDrill(s, 2);
    EXPECT_EQ(s->line1().first, 540 + 1 * 210);  // left of cell p − 1 for p = 2
    EXPECT_EQ(s->stripOffset(), -630);

    // Esc back to idle: the strip stands at 0 again.
    QTest::keyClick(keyTarget(s), Qt::Key_Escape);
    EXPECT_EQ(s->engine().state(), RunState::Idle);
    EXPECT_EQ(s->stripOffset(), 0);
    QTest::keyClick(s->readyButton(), Qt::Key_F2);
    EXPECT_FALSE(s->isCompact());
    EXPECT_TRUE(s->menuBar()->isVisible());
    EXPECT_EQ(s->readyButton()->text(), QStringLiteral("READY"));
    EXPECT_TRUE(s->boardCell(0).visible);
}

TEST_F(PracticeScreenTest, CountdownShowsItsDigitsInTheLabelAndTheStrip) {
    // The value 3 means a 3 s countdown, as opposed to the fixture's 33.
    state.settings.countdownAndDotSize = 3;  // 3 s
    PracticeScreen* s = open(PracticeMode::MixedCase);
    s->setCompact(true);
    QTest::mouseClick(s->readyButton(), Qt::LeftButton);
    // Each count is shifted further right in Label3, and the strip's countdown cell shows the bare
    // digit in 0x0000FF ink.
    const char* texts[] = {" 3", "   2", "     1"};
    for (int n = 0; n < 3; ++n) {
        // The first tick comes 50 ms after READY and each later one a second apart.
        clock.advance(n == 0 ? 50 : 1000);
        s->engine().countdownTick();
        EXPECT_EQ(s->label("Label3")->text(), QString::fromLatin1(texts[n]));
        EXPECT_EQ(s->countdownCell().text, QString::number(3 - n));
        EXPECT_EQ(s->countdownCell().ink, 0x0000FFu);
    }
    // Keys during the countdown are not judged.
    QTest::keyClick(keyTarget(s), 'x');
    EXPECT_EQ(s->engine().misses(), 0);
    clock.advance(1000);
    // The fourth tick ends the countdown, starts the run and clears the countdown cell.
    s->engine().countdownTick();
    EXPECT_EQ(s->engine().state(), RunState::Running);
    EXPECT_TRUE(s->countdownCell().text.isEmpty());
}

TEST_F(PracticeScreenTest, ModeSwitchKeepsThePositionAndSetsStartMode) {
    PracticeScreen* s = open(PracticeMode::LettersOnly, 1500, 1200);
    QPointer<PracticeScreen> old = s;
    const QPoint at = s->frameGeometry().topLeft();
    // The window must be active for the Ctrl+F3 shortcut to reach the screen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    QTest::keyClick(s->readyButton(), Qt::Key_F3, Qt::ControlModifier);
    // Switching modes deletes the old screen later. Flushing deferred deletes lets QPointer see it
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(state.settings.startMode, 3);
    EXPECT_EQ(quits, 0);
    PracticeScreen* now = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) now = p;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->objectName(), QStringLiteral("FormAll"));
    // The new screen opens where the old one stood, and the switch saves the record and log files
    // without quitting.
    EXPECT_EQ(now->frameGeometry().topLeft(), at);
    EXPECT_TRUE(std::filesystem::exists(dir / "ComKF.kfn"));
    EXPECT_TRUE(std::filesystem::exists(dir / "TimeLorS.log"));
}

TEST_F(PracticeScreenTest, BackToLettersOnlyRunsTheStartUpAgainAndKeepsTheLetterCase) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    s->setLetterCase(LetterCase::Small);
    s->switchMode(PracticeMode::Digits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One hour of fake time makes a stale start time easy to tell from a reset one.
    clock.advance(3'600'000);
    PracticeScreen* digits = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) digits = p;
    ASSERT_NE(digits, nullptr);
    // practiceStartTime is compared through float, so the exact check below matches the stored
    // value.
    EXPECT_LT(state.practiceStartTime, static_cast<float>(clock.secondsSinceMidnight()) - 3000.0f);
    digits->switchMode(PracticeMode::LettersOnly);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state.letterCase, LetterCase::Small);
    // Returning to letters-only resets the practice start to the current time and keeps the
    // small-letter case.
    EXPECT_DOUBLE_EQ(state.practiceStartTime, static_cast<float>(clock.secondsSinceMidnight()));
    EXPECT_EQ(state.settings.startMode, 0);
}

TEST_F(PracticeScreenTest, ModeSwitchDuringARunLogsItAsAbortedAndClosingEndsTheProgram) {
    // With saveAbortedRuns at -1, a run cut short by a mode switch is written to the history
    // folder.
    state.settings.saveAbortedRuns = -1;
    std::filesystem::create_directories(dir / "KF全履歴");
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    go(s);
    typeDrill(s, 5);
    s->switchMode(PracticeMode::Digits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state.settings.startMode, 4);
    EXPECT_FALSE(std::filesystem::is_empty(dir / "KF全履歴")) << "aborted run written to the history";
    EXPECT_EQ(quits, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) p->close();
    // A switch never quits, but closing the last visible screen quits exactly once.
    EXPECT_EQ(quits, 1);
}

TEST_F(PracticeScreenTest, SizeSmallGreysOutHistoryAndRanking) {
    { std::ofstream(dir / "KFlkg.csv") << "x\r\n"; }
    PracticeScreen* bare = open(PracticeMode::AllKeys);
    EXPECT_TRUE(bare->action("mnuZenkoku")->isVisible());
    // Without a navigator command behind it, the history item is disabled.
    EXPECT_FALSE(bare->action("mnuZenrireki")->isEnabled()) << "no screen behind it";
    EXPECT_FALSE(bare->action("mnuWeb")->isEnabled()) << "no ranking page address built in";
    bare->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Registering commands for history and ranking enables both items.
    nav.commands[Command::DailyHistory] = [](const CommandRequest&) {};
    nav.commands[Command::NationalRanking] = [](const CommandRequest&) {};
    PracticeScreen* s = open(PracticeMode::AllKeys);
    QAction* history = s->action("mnuZenrireki");
    QAction* ranking = s->action("mnuZenkoku");
    EXPECT_TRUE(history->isEnabled());
    EXPECT_TRUE(ranking->isEnabled());
    // Size 4 disables both items and size 3 enables them again. The size choice is saved to the
    // ScreenSize slot.
    s->action("mnuPoint(4)")->trigger();
    EXPECT_EQ(state.settings.numberSlots[slot::ScreenSize], 4);
    EXPECT_FALSE(history->isEnabled());
    EXPECT_FALSE(ranking->isEnabled());
    s->action("mnuPoint(3)")->trigger();
    EXPECT_TRUE(history->isEnabled());
    EXPECT_TRUE(ranking->isEnabled());
}

// The screen a mode switch makes asks the same navigator, naming its own mode.
TEST_F(PracticeScreenTest, CommandsReachTheNavigatorAlsoAfterAModeSwitch) {
    std::vector<PracticeMode> calls;
    // Each request carries a window and the mode of the screen that sent it. The order of calls
    // shows that the second screen names Digits.
    nav.commands[Command::RecordEntry] = [&](const CommandRequest& c) {
        EXPECT_NE(c.window, nullptr);
        calls.push_back(c.mode);
    };
    PracticeScreen* first = open(PracticeMode::LettersOnly);
    ASSERT_TRUE(first->action("mnuMail")->isEnabled());
    first->action("mnuMail")->trigger();

    QPointer<PracticeScreen> old = first;
    first->switchMode(PracticeMode::Digits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(old.isNull());
    PracticeScreen* now = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) now = p;
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(now->action("mnuMail")->isEnabled());
    now->action("mnuMail")->trigger();
    EXPECT_EQ(calls, (std::vector<PracticeMode>{PracticeMode::LettersOnly, PracticeMode::Digits}));
}

TEST_F(PracticeScreenTest, FontItemsFollowTheInstalledFonts) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    // Item 1 is checked before any installed families are given.
    EXPECT_TRUE(s->action("mnuFontA(1)")->isChecked()) << "ＭＳ ゴシック bold by default";
    // Each item is enabled only when its face is among the given families. Index 6 is not checked.
    s->setInstalledFamilies({QStringLiteral("IPAGothic"), QStringLiteral("FixedSys")});
    const bool expected[9] = {true, true, false, false, false, false, false, true, true};
    for (int k = 0; k < 9; ++k) {
        if (k != 6) {
            EXPECT_EQ(s->action(qPrintable(QStringLiteral("mnuFontA(%1)").arg(k)))->isEnabled(), expected[k]) << k;
        }
    }
    s->setInstalledFamilies({QStringLiteral("IPAMincho"), QStringLiteral("IPAPGothic")});
    EXPECT_TRUE(s->action("mnuFontA(2)")->isEnabled());
    EXPECT_TRUE(s->action("mnuFontA(5)")->isEnabled());
    EXPECT_FALSE(s->action("mnuFontA(7)")->isEnabled());

    // Choosing item 7 stores the family with bold "False" and changes the size menu titles. The
    // board still follows the size-3 table.
    s->chooseFont(7);
    EXPECT_EQ(state.settings.textSlots[slot::DrillFont], "FixedSys");
    EXPECT_EQ(state.settings.textSlots[slot::DrillFontBold], "False");
    EXPECT_EQ(s->menu("mnuSizes")->title(), QStringLiteral("画面サイズ設定(&S)"));
    EXPECT_EQ(s->menu("mnuSizeP")->title(), QStringLiteral("画面サイズ設定(&S)"));
    EXPECT_EQ(s->boardCellBox(41).left, 450) << "the layout keeps the table";
    // Choosing item 2 stores another family and brings back the longer menu title.
    s->chooseFont(2);
    EXPECT_EQ(state.settings.textSlots[slot::DrillFont], "ＭＳ 明朝");
    EXPECT_EQ(s->menu("mnuSizes")->title(), QStringLiteral("文字・画面サイズ設定(&S)"));
}

TEST_F(PracticeScreenTest, PracticeTimeCaptionCountsAcrossMidnight) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    // From 23:50 to 00:10 the caption reads 20 minutes, so the count carries across midnight.
    state.practiceStartTime = 23 * 3600 + 50 * 60;
    clock.setLocal({{2026, 12, 14}, 0, 10, 0, 0});
    EXPECT_EQ(s->practiceTimeCaption(), QStringLiteral("00時間 20分 経過(&J)"));
    // From 9:00:00 to 10:05:10 the caption reads 1 h 05 min, dropping the seconds. Passing true
    // switches the accelerator and adds the F11 hint.
    state.practiceStartTime = 9 * 3600;
    clock.setLocal({{2026, 12, 14}, 10, 5, 10, 0});
    EXPECT_EQ(s->practiceTimeCaption(), QStringLiteral("01時間 05分 経過(&J)"));
    EXPECT_EQ(s->practiceTimeCaption(true), QStringLiteral("01時間 05分 経過(&T)  F11"));
}

TEST_F(PracticeScreenTest, MenusCarryTheirCaptionsChecksAndRunState) {
    // The small-letter case must show in the title, the menu captions, the check marks and Label7.
    state.letterCase = LetterCase::Small;
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("キーフォルン   〔 小文字のみ 〕 "));
    EXPECT_EQ(s->action("mnuTopL")->text(), QStringLiteral("小文字のみトップ15(&T)..."));
    EXPECT_EQ(s->action("mnuMokuhyou")->text(), QStringLiteral("小文字のみ目標設定(&M)..."));
    EXPECT_EQ(s->action("mnuMokuhyou")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_TRUE(s->action("mnuKomoji")->isChecked());
    EXPECT_TRUE(s->action("mnuNomi")->isChecked());
    EXPECT_TRUE(s->action("mnu0")->isChecked());
    EXPECT_FALSE(s->action("mnuTopL")->isEnabled()) << "no top-15 screen yet";
    EXPECT_FALSE(s->action("mnuPoint(1)")->isVisible());
    EXPECT_EQ(s->label("Label7")->text(), QStringLiteral("< 小文字のみ >"));

    // Capitals through the menu: a capital drill and the captions follow.
    s->action("mnuOmoji")->trigger();
    EXPECT_EQ(state.letterCase, LetterCase::Capitals);
    EXPECT_EQ(s->label("Label7")->text(), QStringLiteral("< 大文字のみ >"));
    for (const std::string& cell : s->engine().drill())
        EXPECT_FALSE(cell.size() == 1 && cell[0] >= 'a' && cell[0] <= 'z');

    // Each option item writes its setting at once. -1 stands for on in these settings.
    s->action("mnuOtoN")->trigger();
    EXPECT_EQ(state.settings.missSoundOff, -1);
    s->action("mnuEscY")->trigger();
    EXPECT_EQ(state.settings.saveAbortedRuns, -1);
    s->action("mnuOnce")->trigger();
    EXPECT_TRUE(s->onceMode());

    // During a run the Option and Help menus are disabled. The restart item returns the engine to
    // idle and enables them again.
    go(s);
    EXPECT_FALSE(s->menu("mnuOption")->isEnabled());
    EXPECT_FALSE(s->menu("mnuHelp")->isEnabled());
    EXPECT_TRUE(s->menu("mnuFile")->isEnabled());
    EXPECT_TRUE(s->menu("mnuTrial")->isEnabled());
    s->action("mnuYarinaoshi")->trigger();
    EXPECT_EQ(s->engine().state(), RunState::Idle);
    EXPECT_TRUE(s->menu("mnuOption")->isEnabled());
}

TEST_F(PracticeScreenTest, PaceDotsSweepTheRowsAtTheirPaces) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    // Three pace values with dot size 3. No dots exist until the first pace tick after GO.
    s->setPaceValues({3.0f, 3.5f, 4.0f}, 3);
    go(s);
    EXPECT_FALSE(s->paceDots().has_value());
    clock.advance(4500);
    s->engine().paceTick();
    ASSERT_TRUE(s->paceDots().has_value());
    auto dots = *s->paceDots();
    // After 4.5 s the fastest dot is on the first row.
    EXPECT_EQ(dots.board[0], QPointF(4440, 1320 + 480));
    clock.advance(10500);
    s->engine().paceTick();
    dots = *s->paceDots();
    // After 15 s the fastest dot is moved off to y = -5000, while the slowest is still on the
    // board.
    EXPECT_EQ(dots.board[0].y(), -5000) << "left the board after the fifth row";
    EXPECT_GT(dots.board[2].y(), 0) << "the slowest dot is still on the board";

    // A size change rescales the dots on the next tick without any time passing.
    s->setScreenSize(2);
    s->engine().paceTick();
    dots = *s->paceDots();
    // 大: 15 s at pace 4 is row 3, a quarter across: round(0.75 × 8400 × 1.144 + 240 × 1.144).
    EXPECT_EQ(dots.board[2], QPointF(std::round(0.75 * 8400 * 1.144 + 240 * 1.144), 1500 + 555 * 3));
}

// Hidden figures are painted in the button face colour but keep their text. The lap labels are not
// affected.
TEST_F(PracticeScreenTest, HidingOptionsPaintFiguresInTheButtonFace) {
    state.settings.numberSlots[slot::HideElapsed] = 1;
    state.settings.numberSlots[slot::HideMisses] = 1;
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(s->label("KeikaTime")->palette().color(QPalette::WindowText), face);
    EXPECT_EQ(s->label("KeikaTime")->text(), QStringLiteral("0.0 ")) << "the text stays";
    EXPECT_EQ(s->label("Label11")->palette().color(QPalette::WindowText), face);
    EXPECT_NE(s->label("LapTime(0)")->palette().color(QPalette::WindowText), face);
}

TEST(ReadMeLocation, TheDataFolderComesBeforeTheShippedCopy) {
    test::TempDir data, program;
    const QString dataPath = QString::fromStdString(data.path().string());
    const QString programPath = QString::fromStdString(program.path().string());
    // With no file in either folder the result is empty.
    EXPECT_TRUE(findReadMe(dataPath, programPath).isEmpty());
    {
        QFile f(QString::fromStdString((program.path() / "ReadMe.txt").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(findReadMe(dataPath, programPath).endsWith(QStringLiteral("ReadMe.txt")));
    EXPECT_TRUE(findReadMe(dataPath, programPath).startsWith(programPath));
    {
        QFile f(QString::fromStdString((data.path() / "README.TXT").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A copy in the data folder wins over the program's copy. The path returned keeps the file's
    // own letter case.
    EXPECT_EQ(findReadMe(dataPath, programPath), dataPath + QStringLiteral("/README.TXT"));
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

// The real end-of-run flow behind the screen; its modal boxes are answered by
// a timer that also notes what the screen showed while they were up.
class PracticeScreenFlowTest : public PracticeScreenTest {
protected:
    // While a modal loop runs, the timer fires every 5 ms. It records the visible screen's elapsed
    // text, level text and elapsed colour, the modal's class name and any message box text. It
    // then accepts dialogs and closes other modals, so the end-of-run flow never blocks.
    void answerDialogs() {
        closer = new QTimer;
        closer->setInterval(5);
        QObject::connect(closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<PracticeScreen*>(w); s && s->isVisible()) {
                    shownElapsed = s->label("KeikaTime")->text();
                    shownLevel = s->label("Label10")->text();
                    elapsedInk = s->label("KeikaTime")->palette().color(QPalette::WindowText);
                }
            dialogs << modal->metaObject()->className();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) messages << box->text();
            if (auto* box = qobject_cast<QDialog*>(modal))
                box->accept();
            else
                modal->close();
        });
        closer->start();
    }
    // The timer is deleted first so that it cannot fire while the base TearDown closes the
    // screens.
    void TearDown() override {
        delete closer;
        PracticeScreenTest::TearDown();
    }

    QTimer* closer = nullptr;
    QStringList dialogs, messages;
    QString shownElapsed, shownLevel;
    QColor elapsedInk;
};

TEST_F(PracticeScreenFlowTest, AFinishedRunIsStoredAndTheScreenGoesIdle) {
    // With the elapsed time hidden, the figures must still appear while the end-of-run dialogs are
    // up.
    state.settings.numberSlots[slot::HideElapsed] = 1;
    std::filesystem::create_directories(dir / "KF全履歴");
    std::vector<ui::Placing> placings;
    nav.commands[Command::Top15] = [&](const CommandRequest& c) { placings.push_back(c.placing); };
    PracticeScreen* s = openPracticeScreen(state, nav, PracticeMode::LettersOnly, 1500, 1200);
    s->setCompact(true);
    EXPECT_FALSE(s->action("mnuTopLP")->isEnabled()) << "no stored run yet";
    answerDialogs();
    go(s);
    typeDrill(s);
    EXPECT_EQ(s->engine().state(), RunState::Idle);
    EXPECT_TRUE(dialogs.contains(QStringLiteral("kf::FrmDialog2"))) << dialogs.join(',').toStdString();
    // 200 keys at 100 ms read 20.0 s during the dialogs. Back at idle the label resets to 0.0.
    EXPECT_EQ(shownElapsed, QStringLiteral("20.0 "));
    EXPECT_FALSE(shownLevel.trimmed().isEmpty());
    EXPECT_NE(elapsedInk, QApplication::palette().color(QPalette::Button)) << "figures shown after a run";
    EXPECT_EQ(s->label("KeikaTime")->text(), QStringLiteral("0.0 "));
    EXPECT_TRUE(s->action("mnuTopLP")->isEnabled());
    // In compact mode F5 opens the top-15 screen with the fitted placing. It works only now that a
    // run has been stored.
    QTest::keyClick(s->readyButton(), Qt::Key_F5);  // compact: the fitted placing
    EXPECT_EQ(placings, std::vector<ui::Placing>{ui::Placing::Fitted});
    EXPECT_GT(std::filesystem::file_size(dir / "TimeLorS.log"), 0u);
    EXPECT_EQ(quits, 0);
}

// Once mode quits only after a run that finishes. A run aborted with Esc does not count.
TEST_F(PracticeScreenFlowTest, OnceModeEndsTheProgramAfterTheNextFinishedRunOnly) {
    std::filesystem::create_directories(dir / "KF全履歴");
    PracticeScreen* s = openPracticeScreen(state, nav, PracticeMode::Digits, 1500, 1200);
    s->setCompact(true);
    answerDialogs();
    s->action("mnuOnce")->trigger();
    go(s);
    typeDrill(s, 10);
    QTest::keyClick(keyTarget(s), Qt::Key_Escape);  // an aborted run keeps the program running
    EXPECT_EQ(quits, 0);
    go(s);
    typeDrill(s);
    EXPECT_EQ(quits, 1);
    // A message box is shown on the way out.
    EXPECT_TRUE(dialogs.contains(QStringLiteral("QMessageBox"))) << dialogs.join(',').toStdString();
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

TEST_F(PracticeScreenTest, RightClicksAndF11OpenThePopUpsOnlyWhereTheyBelong) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    QMenu* timea = s->menu("mnuTimea");
    QMenu* escape = s->menu("mnuEscape");
    auto dismiss = [&] {
        timea->hide();
        escape->hide();
    };
    // Right-click on the elapsed label shows mnuTimea with the &J caption. Right-click on the
    // background shows the &T caption with F11. Label7 shows no pop-up, and F11 opens mnuTimea.
    QTest::mouseClick(s->label("KeikaTime"), Qt::RightButton);
    EXPECT_TRUE(timea->isVisible());
    EXPECT_TRUE(s->menu("mnuTimeb")->title().endsWith(QStringLiteral("分 経過(&J)")));
    EXPECT_FALSE(s->action("mnucc")->isVisible()) << "compact-only items hidden in normal mode";
    dismiss();
    QTest::mouseClick(s->centralWidget(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(timea->isVisible());
    EXPECT_TRUE(s->menu("mnuTimeb")->title().endsWith(QStringLiteral("分 経過(&T)  F11")));
    dismiss();
    QTest::mouseClick(s->label("Label7"), Qt::RightButton);
    EXPECT_FALSE(timea->isVisible());
    QTest::keyClick(s->readyButton(), Qt::Key_F11);
    EXPECT_TRUE(timea->isVisible());
    dismiss();

    go(s);
    // During a run, normal mode shows no pop-up. Compact mode shows the escape menu instead.
    QTest::mouseClick(s->label("KeikaTime"), Qt::RightButton);
    EXPECT_FALSE(timea->isVisible()) << "normal mode: nothing during a run";
    EXPECT_FALSE(escape->isVisible());
    s->setCompact(true);
    QTest::mouseClick(s->label("KeikaTime"), Qt::RightButton);
    EXPECT_TRUE(escape->isVisible());
    dismiss();
    // After the pop-up restart, the compact-only items are visible and the normal-mode item
    // carries its F2 hint.
    s->action("mnuYarinaoshiP")->trigger();
    EXPECT_EQ(s->engine().state(), RunState::Idle);
    EXPECT_TRUE(s->action("mnucc")->isVisible());
    EXPECT_EQ(s->action("mnuNormal")->text(), QStringLiteral("通常モード(&N)              F2"));
}

TEST_F(PracticeScreenTest, CompactModeKeysAndHiddenMenuBarShortcuts) {
    int top15 = 0;
    nav.commands[Command::Top15] = [&](const CommandRequest&) { ++top15; };
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    s->setCompact(true);
    // The window must be active for the key shortcuts to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    // No stored run: F5 does nothing while mnuTopLP is disabled.
    QTest::keyClick(s->readyButton(), Qt::Key_F5);
    EXPECT_EQ(top15, 0);
    // In compact mode the menu bar is hidden and Ctrl+M has no shortcut.
    EXPECT_TRUE(s->action("mnuMokuhyou")->shortcut().isEmpty()) << "Ctrl+M has no effect in compact mode";
    // Ctrl+F2 switches the mode from the READY button.
    QPointer<PracticeScreen> old = s;
    QTest::keyClick(s->readyButton(), Qt::Key_F2, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // Ctrl+F2 switches to the mode saved as startMode 2.
    EXPECT_EQ(state.settings.startMode, 2);
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

TEST_F(PracticeScreenFlowTest, ReadMeMissingEverywhereIsSaid) {
    PracticeScreen* s = open(PracticeMode::MixedCase);
    answerDialogs();
    s->action("mnuReadMe")->trigger();
    // With no ReadMe in either folder, a single message box says so.
    EXPECT_EQ(messages, QStringList{QStringLiteral("ReadMe.txtが見つかりません。")});
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

TEST_F(PracticeScreenTest, KeyGuideItemOpensAndClosesTheGuideAndFollowsItsCaption) {
    PracticeScreen* s = open(PracticeMode::MixedCase);
    QAction* item = s->action("mnuGuid");
    EXPECT_EQ(item->text(), QStringLiteral("キーのガイドを表示(&G)"));
    // The item's caption follows whether the guide is open.
    item->trigger();
    EXPECT_EQ(item->text(), QStringLiteral("キーのガイドを閉じる(&G)"));
    // A mode switch keeps the guide open and the next screen says so.
    s->switchMode(PracticeMode::AllKeys);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PracticeScreen* next = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PracticeScreen*>(w); p && p->isVisible()) next = p;
    ASSERT_NE(next, nullptr);
    QAction* nextItem = next->action("mnuGuid");
    EXPECT_EQ(nextItem->text(), QStringLiteral("キーのガイドを閉じる(&G)"));
    // Closed by the user: the caption goes back.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<PracticeScreen*>(w)) w->close();
    EXPECT_EQ(nextItem->text(), QStringLiteral("キーのガイドを表示(&G)"));
    // A closed guide is not kept; the item makes it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed guide is deleted, not hidden. The item has to build a new one.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<KeyGuid*>(w), nullptr);
    nextItem->trigger();
    EXPECT_EQ(nextItem->text(), QStringLiteral("キーのガイドを閉じる(&G)"));
    nextItem->trigger();
    EXPECT_EQ(nextItem->text(), QStringLiteral("キーのガイドを表示(&G)"));
}

// Where the window system leaves the keyboard with the guide (Wayland), READY,
// the run's keys and the menu keys still reach the practice screen.
TEST_F(PracticeScreenTest, KeysReachingTheOpenGuideDriveThePracticeScreen) {
    int overall = 0;
    nav.commands[Command::Overall] = [&](const CommandRequest&) { ++overall; };
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    s->action("mnuGuid")->trigger();
    QWidget* guide = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("KeyGuid") && w->isVisible()) guide = w;
    ASSERT_NE(guide, nullptr);

    // Keys sent to the guide act on the screen: F6 calls the Overall command, Space presses READY,
    // Esc stops the countdown, and Alt+O opens the Option menu.
    QTest::keyClick(guide, Qt::Key_F6);
    EXPECT_EQ(overall, 1);
    QTest::keyClick(guide, Qt::Key_Space);
    EXPECT_EQ(s->engine().state(), RunState::Countdown);
    QTest::keyClick(guide, Qt::Key_Escape);
    ASSERT_EQ(s->engine().state(), RunState::Idle);
    QTest::keyClick(guide, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(s->menuBar()->activeAction(), s->menu("mnuOption")->menuAction());
    s->menu("mnuOption")->close();
    guide->close();
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

// A click on the background (left, or right for the pop-up and then Esc) must
// leave the keys with the screen's commands while it is idle.
TEST_F(PracticeScreenTest, BackgroundClicksLeaveTheKeysWithTheIdleScreen) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    QMenu* timea = s->menu("mnuTimea");
    const struct {
        const char* what;
        Qt::MouseButton button;
    } clicks[] = {{"left click", Qt::LeftButton}, {"right click, Esc", Qt::RightButton}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        // Both clicks are made at the same point on the background. A right click opens the
        // pop-up, and Esc closes it before the keys are tried.
        QTest::mouseClick(s->centralWidget(), c.button, {}, QPoint(5, 5));
        if (timea->isVisible()) QTest::keyClick(timea, Qt::Key_Escape);
        ASSERT_FALSE(timea->isVisible());
        // F2 twice and F11 must still work, proving the click left the keys with the screen.
        QTest::keyClick(keyTarget(s), Qt::Key_F2);
        EXPECT_TRUE(s->isCompact()) << "F2";
        QTest::keyClick(keyTarget(s), Qt::Key_F2);
        EXPECT_FALSE(s->isCompact());
        QTest::keyClick(keyTarget(s), Qt::Key_F11);
        EXPECT_TRUE(timea->isVisible()) << "F11";
        QTest::keyClick(timea, Qt::Key_Escape);
    }
    QTest::mouseClick(s->centralWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(keyTarget(s), Qt::Key_Space);
    EXPECT_EQ(s->engine().state(), RunState::Countdown) << "Space presses READY";
    // Restart by the menu command brings the engine back to idle before the last check.
    s->engine().Restart(RestartCommand::Menu);
    ASSERT_EQ(s->engine().state(), RunState::Idle);
    // A run that ended while another window was in front leaves the focus on the form.
    s->centralWidget()->setFocus();
    QTest::keyClick(s->centralWidget(), Qt::Key_Space);
    EXPECT_EQ(s->engine().state(), RunState::Countdown) << "Space from the form";
}

// The caption labels keep their designed boxes and show their whole text at
// every size, whatever the installed face's widths.
TEST_F(PracticeScreenTest, CaptionLabelsFitTheirBoxesAtEverySize) {
    PracticeScreen* s = open(PracticeMode::LettersOnly);
    for (int size : {kSizeLarge, kSizeMedium, kSizeSmall}) {
        s->setScreenSize(size);
        // The designed boxes come from the size's normal layout table and are converted with
        // ui::twipsRect.
        const NormalLayout& L = normalLayout(size);
        const std::pair<const char*, const FontBox*> captions[] = {
            {"Label2", &L.label2}, {"Label1", &L.label1}, {"Label12", &L.label12}, {"Label13", &L.label13}};
        for (auto [name, designed] : captions) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << name);
            QLabel* l = s->label(name);
            EXPECT_EQ(l->geometry(),
                      ui::twipsRect(designed->box.left, designed->box.top, designed->box.width, designed->box.height));
            // The label's text width in its own font must fit inside its contents rectangle.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        }
    }
}

}  // namespace
}  // namespace kf
namespace kf {
namespace {

// What a run draws key by key into the window (the board and the strip paint
// only what a key changes, over their own background) is what the window
// shows drawn whole, in both modes.
TEST_F(PracticeScreenTest, KeyByKeyPaintsMatchTheWholeWindowDrawn) {
    PracticeScreen* s = open(PracticeMode::AllKeys);
    // The window must be exposed so that grabWindow reads painted pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        if (compact) QTest::keyClick(s->readyButton(), Qt::Key_F2);
        QApplication::processEvents();
        go(s);
        typeDrill(s, 30);
        // One wrong key between correct ones leaves a miss cell among the typed cells.
        QTest::keyClick(keyTarget(s), Qt::Key_Q);  // a miss: the cell turns red
        typeDrill(s, 3);
        clock.advance(100);
        // An elapsed tick brings the elapsed label up to date before the capture.
        s->engine().elapsedTick();
        QApplication::processEvents();
        // grabWindow reads what the key-by-key paints left on screen, while grab repaints the
        // whole widget. Equal images show that the partial paints match a full paint.
        const QImage drawn = s->screen()->grabWindow(s->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn, whole);
        // Esc returns to idle so the next pass can start a new run.
        QTest::keyClick(keyTarget(s), Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace kf
