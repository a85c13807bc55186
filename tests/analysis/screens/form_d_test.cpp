/*
 * Exercises the record detail dialog FormD, both built directly and opened through AppNavigator
 * from the practice screen. The fixture writes the same run into five detail slots, with two slots
 * shifted in time so the shown time tells which slot was read. It also writes a top table that the
 * run beats, and fixes "now" with a fake clock. Dialogs opened modally are inspected by whenModal,
 * a polling timer that runs a check while the dialog is up and then closes it so the opening call
 * returns. Replay tests advance the fake clock and call replayTick by hand.
 */
#include "analysis/screens/form_d.h"
#include "records/history.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "analysis/detail_fixture.h"
#include "analysis/screens/speed_graph.h"
#include "app/app_navigator.h"
#include "core/cp932.h"
#include "core/format.h"
#include "practice/screens/practice_screen.h"
#include "support/qt/test_navigator.h"
#include "support/temp_dir.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using ui::qs;

// Runs `check` on the next modal dialog once it is shown, then closes it.
void whenModal(std::function<void(QWidget*)> check) {
    // Parented to qApp so the timer survives this function's return and keeps firing inside the
    // modal dialog's event loop; the object name is what TearDown searches for.
    auto* poll = new QTimer(qApp);
    poll->setObjectName(QStringLiteral("whenModal"));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        QWidget* w = QApplication::activeModalWidget();
        // The first ticks can come before the dialog is shown, so the timer keeps polling every 5
        // ms until a visible modal widget exists.
        if (!w || !w->isVisible()) return;
        // Stopped and queued for deletion before the check runs, so the check fires only once even
        // if it spins the event loop itself.
        poll->stop();
        poll->deleteLater();
        check(w);
        // Closing ends the dialog's modal loop so the call that opened it returns; skipped when
        // the check already closed it.
        if (w->isVisible()) w->close();
    });
    poll->start(5);
}

QString frameTitle(QWidget* form, const char* name) {
    auto* g = form->findChild<QGroupBox*>(QString::fromLatin1(name));
    // A missing group box yields "(none)", so the test shows a readable mismatch instead of
    // dereferencing null.
    return g ? g->title() : QString("(none)");
}
QString text(const FormD& form, const char* name) { return form.label(name)->text(); }
QColor ink(QWidget* w) { return w->palette().color(QPalette::WindowText); }

class FormDTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }

    void SetUp() override {
        state.dataFolder = dir.path();
        state.clock = &clock;
        state.settings.numberSlots[slot::ScreenSize] = 3;
        // Starts at 1 so the F3 test can see the key flip it to 0.
        state.settings.numberSlots[slot::DetailSpeedUnit] = 1;
        state.settings.countdownAndDotSize = 33;
        state.practiceStartTime = 12 * 3600;
        state.quit = [this] { ++quits; };

        run = test::variedRun();
        // The single miss sits at keystroke 40; the replay and pointer tests expect that cell in
        // red and the cursor line in its miss colour.
        run.missTimes[40] = 0.25f;
        run.misses = 1;
        // Slots 0 and 1 and the best-run slot keep the run's time, the few-miss slot gets +1 s and
        // slot 2 gets +2 s. For example, the past-10 opener for entry 2 must show records[2].time,
        // not records[0].time.
        for (int slot : {0, 1, 2, BestRunRecord, FewMissRecord}) records[slot] = run;
        records[FewMissRecord].time += 1.0f;  // told apart by its time
        records[2].time += 2.0f;
        ASSERT_TRUE(writeDetails(dir.path(), PracticeMode::LettersOnly, records));
        table = test::tableOf(100, 35.0f, 0.5f);  // the run (≈ 34 s) is faster than all
        for (int i = 0; i < kRankedEntries; ++i) table[i].date = "13.10.26";
        ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, table));
    }
    void TearDown() override {
        // A check whose dialog never came would fire in a later test.
        for (QTimer* t : qApp->findChildren<QTimer*>(QStringLiteral("whenModal"), Qt::FindDirectChildrenOnly)) delete t;
        // Practice screens opened through the navigator are top-level windows that outlive the
        // test body, so they are closed here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<PracticeScreen*>(w)) s->close();
        // Flushes objects queued with deleteLater so they are destroyed within this test rather
        // than during a later one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Builds a setup for one slot with the fixture's state and clock; the navigator is left at its
    // default.
    DetailScreenSetup setup(int slot = 0) {
        DetailScreenSetup s;
        s.state = &state;
        s.slot = slot;
        s.clock = &clock;
        return s;
    }

    test::TempDir dir;
    FakeClock clock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};
    ProgramState state;
    DetailRecord run;
    DetailRecords records{};
    TopTable table;
    QStringList messages;
    int quits = 0;
    std::optional<int> ended;
    // The two callbacks collect every message into messages and store the status given to the end
    // callback in ended, which the tests then check.
    AppNavigator navigator{state, {[this](const QString& m) { messages << m; }, [this](int status) { ended = status; }}};
};

// Each of the four openers must show its own caption, frame title and slot time, with the dialog
// placed at the practice window's frame corner.
TEST_F(FormDTest, EveryOpenerThroughItsCommand) {
    PracticeScreen* practice = openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
    const QString suffix = qs(" 〔 大（小）文字のみ 〕");
    struct Case {
        const char* what;
        std::function<void()> open;
        QString caption, frame;
        float time;
    } cases[] = {
        {"best", [&] { practice->action("mnuBest")->trigger(); }, suffix + qs("最高記録詳細"), qs("最高記録"),
         records[BestRunRecord].time},
        {"few misses", [&] { practice->action("mnuFewMiss")->trigger(); }, suffix + qs("１-２ミス最高記録詳細"),
         qs("１-２ミス最高記録"), records[FewMissRecord].time},
        {"after a run",
         [&] { navigator.open(DetailRequest{practice, PracticeMode::LettersOnly, 0, DetailOpener::AfterRun, {}}); },
         suffix + qs("記録詳細"), qs("今回"), records[0].time},
        {"past 10, entry 2",
         [&] {
             navigator.open(DetailRequest{practice, PracticeMode::LettersOnly, 2, DetailOpener::Past10, {}});
         },
         suffix + qs("３ 回前の記録詳細"), qs("3 回前"), records[2].time},
    };
    EXPECT_TRUE(practice->action("mnuBest")->isEnabled());
    EXPECT_FALSE(practice->action("mnuNoMiss")->isEnabled());  // slot 12 is empty
    for (const Case& c : cases) {
        QString caption, frame, time;
        QPoint at;
        // Armed before c.open(), because open() blocks in the modal loop until the check has read
        // the dialog and closed it; the captured values are compared afterwards.
        whenModal([&](QWidget* w) {
            caption = w->windowTitle();
            frame = frameTitle(w, "Frame1(1)");
            time = w->findChild<QLabel*>("lblTime")->text();
            at = w->pos();
        });
        c.open();
        EXPECT_EQ(caption, c.caption) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
        // The time shows three decimals followed by the seconds suffix, so the -1 s and -2 s
        // offsets appear as different strings.
        EXPECT_EQ(time, qs(formatNumber(c.time, "#0.000") + " 秒")) << c.what;
        EXPECT_EQ(at, practice->frameGeometry().topLeft()) << c.what;
    }
    // None of the openers may report an error through the navigator.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormDTest, UnreadableOwnRecordShowsTheMessageAndTheProgramGoesOn) {
    // Truncating the detail file to a few bytes makes it unreadable; opening must fail, report
    // exactly one message and not call quit.
    std::ofstream(detailFilePath(dir.path(), PracticeMode::LettersOnly), std::ios::binary | std::ios::trunc) << "short";
    EXPECT_FALSE(navigator.open(DetailRequest{nullptr, PracticeMode::LettersOnly, 0, DetailOpener::AfterRun, {}}));
    EXPECT_EQ(messages, QStringList{qs("ファイルを読み込めませんでした。")});
    EXPECT_EQ(quits, 0);
}

// A readable external file ends the program with status 0 after the dialog closes; a path in a
// missing folder reports the read message and ends with status 1.
TEST_F(FormDTest, ExternalFileEndsTheProgramWithItsStatus) {
    const auto file = dir.path() / "copy of DtldNum.log";
    std::filesystem::copy_file(detailFilePath(dir.path(), PracticeMode::LettersOnly), file);
    struct Case {
        std::filesystem::path file;
        int status;
    } cases[] = {{file, 0}, {dir.path() / "missing" / "DtldNum.log", 1}};
    for (const Case& c : cases) {
        messages.clear();
        openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
        QString caption, rank, projection;
        whenModal([&](QWidget* w) {
            caption = w->windowTitle();
            rank = w->findChild<QLabel*>("lblJuni")->text();
            projection = w->findChild<QLabel*>("Label17")->text();
        });
        navigator.openExternalDetail({ArgumentKind::DetailFile, c.file.string(), PracticeMode::Digits});
        // Reset after the call returns, so the end status is expected to arrive later from the
        // event loop; the loop waits up to 200 × 5 ms.
        ended.reset();
        for (int n = 0; n < 200 && !ended; ++n) QTest::qWait(5);
        EXPECT_EQ(ended, c.status);
        if (c.status == 0) {
            EXPECT_EQ(caption, qs("最高記録詳細 〔 数字 〕 - 外部リプレイファイル"));
            EXPECT_EQ(rank, qs("1 位"));
            EXPECT_TRUE(projection.endsWith(qs("  -")));
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(messages, QStringList{qs("ファイルを読み込めませんでした。")});
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // In both cases the practice screen opened for the case must no longer be visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<PracticeScreen*>(w) && w->isVisible()) << "practice window left open";
    }
}

// A handed-over file opens the dialog as a child of the practice window. The program neither ends
// nor quits, and the practice window stays open.
TEST_F(FormDTest, HandedOverFileOpensOverThePracticeWindowAndTheProgramGoesOn) {
    const auto file = dir.path() / "copy of DtldNum.log";
    std::filesystem::copy_file(detailFilePath(dir.path(), PracticeMode::LettersOnly), file);
    PracticeScreen* practice = openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
    QString caption;
    QWidget* parent = nullptr;
    whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        parent = w->parentWidget();
    });
    navigator.openHandedOverDetail(file, PracticeMode::Digits);
    // Waits until the check has run, then 20 ms more, so an end or quit queued by closing the
    // dialog would have arrived before the checks.
    for (int n = 0; n < 200 && caption.isEmpty(); ++n) QTest::qWait(5);
    QTest::qWait(20);
    EXPECT_EQ(caption, qs("最高記録詳細 〔 数字 〕 - 外部リプレイファイル"));
    EXPECT_EQ(parent, practice);
    EXPECT_FALSE(ended.has_value());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(practice->isVisible());
}

TEST_F(FormDTest, ReplayFollowsTheClockAndCancelRestoresEverything) {
    FormD form(setup(0));
    ASSERT_FALSE(form.failed());
    form.show();
    // Snapshots taken before replay so cancelling can be checked for an exact restore, pixel for
    // pixel on the graph.
    const QImage graphAtOpening = form.graph()->picture().toImage();
    const QString lapAtOpening = text(form, "lblLap(0)");

    QTest::keyClick(&form, Qt::Key_R);
    EXPECT_TRUE(form.replayRunning());
    EXPECT_EQ(form.button(2)->text(), qs("ｷｬﾝｾﾙ(R)"));
    EXPECT_EQ(text(form, "lblLap(0)"), "");
    EXPECT_NE(form.graph()->picture().toImage(), graphAtOpening);  // curves grow from nothing

    // Milliseconds up to keystroke index 2; one ms past it makes three keystrokes due, so the
    // count reads 3 and cells 0 to 2 are white while cell 3 is not.
    const std::int32_t cm2 =
        static_cast<std::int32_t>(std::lround((run.intervals[0] + run.intervals[1] + run.intervals[2]) * 1000));
    clock.advance(static_cast<std::uint32_t>(cm2 + 1));
    form.replayTick();
    EXPECT_EQ(text(form, "Label30"), "3");
    EXPECT_EQ(form.grid()->cell(2).ink, QColor(Qt::white));
    EXPECT_NE(form.grid()->cell(3).ink, QColor(Qt::white));

    clock.advance(7000);  // one late tick replays every keystroke that became due, laps included
    form.replayTick();
    EXPECT_EQ(text(form, "lblLap(0)"), qs(formatNumber(run.laps[0], "##0.000")));
    EXPECT_EQ(form.grid()->cell(40).ink, QColor(Qt::red));  // a missed character replays red

    QTest::keyClick(&form, Qt::Key_R);  // cancel
    EXPECT_FALSE(form.replayRunning());
    EXPECT_EQ(form.button(2)->text(), qs("Replay(R)"));
    // Cancel puts back the opening lap texts, the total time and the zero count, and makes Label37
    // match Label32 again.
    EXPECT_EQ(text(form, "lblLap(0)"), lapAtOpening);
    EXPECT_EQ(text(form, "lblLap(4)"), qs(formatNumber(run.laps[4], "##0.000")));
    EXPECT_EQ(text(form, "lblTime"), qs(formatNumber(run.time, "##0.000") + " 秒"));
    EXPECT_EQ(text(form, "Label30"), "0");
    EXPECT_EQ(text(form, "Label37"), text(form, "Label32"));
    EXPECT_EQ(form.graph()->picture().toImage(), graphAtOpening);
    EXPECT_NE(form.grid()->cell(2).ink, QColor(Qt::white));

    // Again to the end: finished on the first tick past the last keystroke.
    QTest::keyClick(&form, Qt::Key_R);
    std::int32_t last = 0;
    // Cumulative time of the last keystroke, rounded at each step. For example, intervals 0.1004
    // and 0.1004 give lround(100.4) = 100 and then lround(100.4 + 100) = 200.
    for (float v : run.intervals) last = static_cast<std::int32_t>(std::lround(v * 1000 + last));
    // At exactly the last keystroke's time replay is still running; it stops only on the tick one
    // millisecond later.
    clock.advance(static_cast<std::uint32_t>(last));
    form.replayTick();
    EXPECT_TRUE(form.replayRunning());
    clock.advance(1);
    form.replayTick();
    EXPECT_FALSE(form.replayRunning());
    EXPECT_EQ(text(form, "Label30"), "200");
    EXPECT_EQ(text(form, "lblTime"), qs(formatNumber(run.time, "##0.000") + " 秒"));
    EXPECT_EQ(text(form, "Label34(0)"), text(form, "Label32"));
    EXPECT_EQ(text(form, "lblLap(4)"), qs(formatNumber(run.laps[4], "##0.000")));
}

// Each function key changes the display and writes the matching setting slot. F3 sets the speed
// unit, F4 shows the stability panel, F1 toggles the graph, and F7 cycles the projection.
TEST_F(FormDTest, KeysChangeTheSettingsTheyOwn) {
    FormD form(setup(0));
    form.show();
    EXPECT_EQ(text(form, "Label10"), qs("秒/打 [F3]"));
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(text(form, "Label10"), qs("打/秒 [F3]"));
    EXPECT_EQ(state.settings.numberSlots[slot::DetailSpeedUnit], 0);

    EXPECT_FALSE(form.stabilityPanel()->isVisible());
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_TRUE(form.stabilityPanel()->isVisible());
    EXPECT_EQ(state.settings.numberSlots[slot::DetailStability], 1);

    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_FALSE(form.graph()->isVisible());
    EXPECT_EQ(state.settings.numberSlots[slot::DetailGraphHidden], 1);
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_TRUE(form.graph()->isVisible());

    const QString noMiss = text(form, "Label17");
    const char* titles[] = {"前半最速維持", "後半最速維持", "ミスなしの場合"};
    for (const char* t : titles) {
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ(text(form, "Label16"), qs(t));
    }
    // Three F7 presses come back to the opening projection, so Label17 holds its opening text
    // again.
    EXPECT_EQ(text(form, "Label17"), noMiss);
    EXPECT_EQ(ink(form.label("Label17")), ui::toQColor(0x800000));
    // The keys leave the focus on button 1.
    EXPECT_EQ(form.focusWidget(), form.button(1));
}

// F6 sends a request only with at least 30 history files and no replay running. The one request
// carries the form's caption, total time and lap level texts.
TEST_F(FormDTest, HeavyUserScreenOnlyWithEnoughHistoryAndNoReplay) {
    test::TestNavigator heavy;
    std::filesystem::create_directories(dir.path() / kHistoryFolderName);
    // Creates day files named "1310" plus a two-digit day from 11; for example d = 1 gives
    // "131011t.txt". days(30) recreates the first 29 and adds one more.
    auto days = [&](int n) {
        for (int d = 1; d <= n; ++d)
            std::ofstream(dir.path() / kHistoryFolderName / ("1310" + std::to_string(10 + d) + "t.txt"));
    };
    days(29);
    DetailScreenSetup withLink = setup(0);
    withLink.navigator = &heavy;
    FormD form(withLink);
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_TRUE(heavy.requests.empty());
    days(30);
    // R starts a replay, during which F6 sends no request even with 30 days; the next R cancels
    // it.
    QTest::keyClick(&form, Qt::Key_R);
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_TRUE(heavy.requests.empty());
    QTest::keyClick(&form, Qt::Key_R);
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_EQ(heavy.requests.size(), 1u);
    const auto& got = std::get<HeavyRequest>(heavy.requests[0]);
    EXPECT_EQ(got.caption, form.windowTitle());
    EXPECT_EQ(got.timeText, text(form, "lblTime"));
    EXPECT_EQ(got.lapLevels[3], text(form, "Label2(3)"));
}

TEST_F(FormDTest, RankInHistoryForARunOutsideTheTable) {
    // With every table entry faster the rank reads "- 位", which is the only state F5 acts from.
    table = test::tableOf(100, 10.0f, 0.1f);  // every entry faster: "- 位"
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, table));
    std::filesystem::create_directories(dir.path() / kHistoryFolderName);
    std::ofstream day(dir.path() / kHistoryFolderName / "131026t.txt", std::ios::binary);
    for (float t : {20.0f, 25.0f, 30.0f, 90.0f}) {
        TopRecord r;
        r.time = t;
        // Each line is written in CP932 with CRLF endings, dated the day the file name encodes.
        day << toCp932(finishedRunLine(PracticeMode::LettersOnly, r, "A", 100, 0, {{2013, 10, 26}, 9, 0, 0, 0}))
            << "\r\n";
    }
    day.close();
    FormD form(setup(0));
    form.show();
    ASSERT_EQ(text(form, "lblJuni"), qs("- 位"));
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(text(form, "lblJuni"), qs("3 位"));
    EXPECT_EQ(form.label("lblJuni")->toolTip(), qs("打切り 4 回"));
    EXPECT_TRUE(form.button(1)->isEnabled());
    QTest::keyClick(&form, Qt::Key_F5);  // only from "- 位"
    EXPECT_EQ(text(form, "lblJuni"), qs("3 位"));
}

// The average figure and its label must not overlap the other speed figures or labels at screen
// sizes 2, 3 and 4. The runs put the average near the top speed and then near the worst.
TEST_F(FormDTest, SpeedFiguresOnTheGraphNeverCoverEachOther) {
    // An average close to the top speed, then one close to the worst speed.
    DetailRecord nearTop = test::uniformRun(0.15f);
    // Ten slightly shorter intervals put the top speed just above the uniform average, and one
    // long interval at 5 makes the worst speed.
    for (int i = 100; i < 110; ++i) nearTop.intervals[i] = 0.149f;
    nearTop.intervals[5] = 0.6f;
    DetailRecord nearWorst = test::uniformRun(0.15f);
    // Ten much shorter intervals lift the top speed far above the rest, leaving the average close
    // to the worst.
    for (int i = 100; i < 110; ++i) nearWorst.intervals[i] = 0.05f;
    for (DetailRecord* r : {&nearTop, &nearWorst}) {
        test::settle(*r);
        records[0] = *r;
        ASSERT_TRUE(writeDetails(dir.path(), PracticeMode::LettersOnly, records));
        for (int size : {2, 3, 4}) {
            state.settings.numberSlots[slot::ScreenSize] = size;
            FormD form(setup(0));
            ASSERT_FALSE(form.failed());
            // The average's area is its label united with its figure.
            const QRect average = form.label("Label37")->geometry().united(form.label("Label25(2)")->geometry());
            for (const char* name : {"Label18", "Label25(1)", "Label14", "Label8", "Label25(0)", "Label19"})
                EXPECT_FALSE(form.label(name)->geometry().intersects(average))
                    << name << " " << size << " " << r->intervals[5];
            EXPECT_FALSE(form.label("Label18")->geometry().intersects(form.label("Label8")->geometry()));
        }
    }
}

TEST_F(FormDTest, PointerShowsThePointBox) {
    FormD form(setup(0));
    form.show();
    const GraphGeometry& geo = form.graph()->geometry();
    // A real move over the graph (it must not reach the form behind, which hides the box).
    const QPointF at(geo.colX(199) / 15.0 + 5, 700 / 15.0);
    QMouseEvent move(QEvent::MouseMove, at, form.graph()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the graph widget, so the form underneath never receives the move.
    QCoreApplication::sendEvent(form.graph(), &move);
    ASSERT_TRUE(form.pointBox()->isVisible());
    // The point box repeats the average's text with " st" appended, and keystroke 199's cell is
    // highlighted white.
    EXPECT_EQ(text(form, "Label38"), text(form, "Label37") + qs(" st"));
    EXPECT_EQ(text(form, "Label42"), text(form, "Label25(2)"));
    EXPECT_EQ(form.grid()->cell(199).background, QColor(Qt::white));

    // Graph coordinates on keystroke 40, the missed one, set the cursor line to the miss colour at
    // that column's pixel position.
    form.pointAtGraph(geo.colX(40) + 80, 700);  // the missed keystroke
    EXPECT_EQ(form.cursorLine()->palette().color(QPalette::Window), ui::toQColor(0xC0C0FF));
    EXPECT_EQ(form.cursorLine()->x(), ui::px(geo.colX(40)));
    EXPECT_NE(form.grid()->cell(199).background, QColor(Qt::white));  // restored first

    // A move over the GW(0) label highlights the cell of the fastest keystroke.
    QMouseEvent over(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.label("GW(0)"), &over);
    const int fastest = [&] {
        int at = 0;
        // The strict < keeps the earliest index when intervals tie.
        for (int i = 1; i < kDrillLength; ++i)
            if (run.intervals[i] < run.intervals[at]) at = i;
        return at;
    }();
    EXPECT_EQ(form.grid()->cell(fastest).background, ui::toQColor(0xC0FFFF));

    form.pointAtGraph(10, 700);  // left of keystroke 9
    EXPECT_FALSE(form.pointBox()->isVisible());
    EXPECT_FALSE(form.cursorLine()->isVisible());
}

}  // namespace
}  // namespace kf
