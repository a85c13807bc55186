// The three analysis screens opened through their real commands: the
// practice menu items and the heavy-user link of the record detail screen.
#include "records/program_state.h"
#include "records/top_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "analysis/heavy_data.h"
#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_heavy.h"
#include "analysis/screens/frm_sougou.h"
#include "analysis/history_lines.h"
#include "app/app_navigator.h"
#include "core/file_io.h"
#include "practice/screens/practice_screen.h"
#include "records/history.h"
#include "support/temp_dir.h"
#include "ui/list_box.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using M = PracticeMode;
using ui::qs;

// Runs `check` on the modal screen of type T once it is open, then closes it.
template <typename T>
void whenOpen(std::function<void(T*)> check) {
    // The check is queued before the command that opens the modal screen, so it runs inside that
    // screen's event loop. Closing the screen hands control back to the command.
    QTimer::singleShot(0, [check] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* screen = qobject_cast<T*>(w); screen && screen->isVisible()) {
                check(screen);
                screen->close();
                return;
            }
        }
        // Reached when the queued call finds no visible screen of type T.
        ADD_FAILURE() << "the screen did not open";
    });
}

// Each test gets a temporary data folder and a fake clock whose day names the files opened as
// today's. It also sets screen size 3.
class AnalysisScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }
    void SetUp() override {
        state.dataFolder = dir.path();
        state.clock = &clock;
        state.settings.numberSlots[slot::ScreenSize] = 3;
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so practice screens are closed and
        // pending deleteLater calls carried out while the state, the navigator and the folder
        // still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<PracticeScreen*>(w)) s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PracticeScreen* practice(M mode) { return openPracticeScreen(state, navigator, mode, 1500, 1200); }
    // Writes a top table whose slot 0 holds the given time and date, which these tests read as the
    // mode's best.
    void best(M mode, float time, const char* date) {
        TopTable table;
        table[0].time = time;
        table[0].date = date;
        ASSERT_TRUE(WriteTopTable(dir.path(), mode, table));
    }

    test::TempDir dir;
    FakeClock clock{5000, {{2013, 10, 26}, 12, 0, 0, 0}};
    ProgramState state;
    AppNavigator navigator{state};
};

TEST_F(AnalysisScreens, OverallResultsThroughF6Cycle) {
    best(M::LettersOnly, 20.0f, "13.10.01");
    best(M::MixedCase, 30.0f, "13.10.26");
    best(M::AllKeys, 35.0f, "13.09.30");
    best(M::Digits, 25.0f, "12.12.31");
    bool seen = false;
    // These four bests give 480000 + 230000 + 240000 + 226000 = 1176000, level ZF, with 4001
    // points needed.
    whenOpen<FrmSougou>([&](FrmSougou* s) {
        seen = true;
        EXPECT_EQ(s->windowTitle(), qs("キーフォルン　　総合成績"));
        EXPECT_EQ(s->overallPointsLabel->text(), "1176000");
        EXPECT_EQ(s->overallLevels[0]->text(), "ZF");
        EXPECT_EQ(s->pointsNeededLabels[0]->text(), "4001");
        EXPECT_TRUE(s->levelBoxes[1]->isVisibleTo(s));
        EXPECT_FALSE(s->levelBoxes[0]->isVisibleTo(s));
        EXPECT_TRUE(s->categories[0]->isEnabled());
        EXPECT_FALSE(s->categories[3]->isEnabled());
        EXPECT_EQ(s->latestDateLabel->text(), "13.10.26");
        // Gap 4000 of a band of 10000: the marker stands 0.4 of the way from the left tick.
        EXPECT_EQ(s->scaleMarker->x(), ui::px(2430 + 3180 * 0.4));
        // F2 steps Normal, FewMiss, NoMiss and back to Normal. With no detail records the two miss
        // variants have no times and hide the marker.
        QTest::keyClick(s->okButton, Qt::Key_F2);
        EXPECT_EQ(s->windowTitle(), qs("キーフォルン　　ミス１％以内総合成績"));
        EXPECT_EQ(s->modeTimes[0]->text(), "- ") << "no detail records";
        EXPECT_TRUE(s->messageLabel->isVisibleTo(s));
        EXPECT_FALSE(s->scaleMarker->isVisibleTo(s));
        QTest::keyClick(s->okButton, Qt::Key_F2);
        EXPECT_EQ(s->modesFrame->title(), qs("各モードのノーミス成績"));
        QTest::keyClick(s->okButton, Qt::Key_F2);
        EXPECT_EQ(s->variant(), SougouVariant::Normal);
        EXPECT_EQ(s->overallPointsLabel->text(), "1176000");
    });
    // The check is queued first; trigger then opens the modal screen and returns once the check
    // closes it.
    PracticeScreen* p = practice(M::LettersOnly);
    ASSERT_TRUE(p->action("mnuSougou")->isEnabled());
    p->action("mnuSougou")->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(AnalysisScreens, HistoryBrowserOpensOnTodayAndReopensFiltered) {
    const auto folder = historyFolder(dir.path());
    // The earlier day holds one LettersOnly run and one AllKeys run of five 9 s laps, 45.000 in
    // all. Its escape file is empty but is still listed.
    test::writeHistory(folder, "131025t.txt",
                       {test::runLine(M::LettersOnly, {5, 5, 5, 5, 5}), test::runLine(M::AllKeys, {9, 9, 9, 9, 9})});
    test::writeHistory(folder, "131025e.txt", {});
    bool seen = false;
    whenOpen<FrmAllRireki>([&](FrmAllRireki* s) {
        seen = true;
        // The screen opens on today's file, 131026, which does not exist yet, so the list is
        // empty. Days are listed newest first, each t file as Record and each e file as Escape.
        EXPECT_EQ(s->windowTitle(), qs("日別練習履歴 - 131026全種目時刻降順リスト"));
        EXPECT_EQ(s->historyList->count(), 0);
        EXPECT_EQ(s->recordNumberLabel->text(), qs("個別記録　Record No. 0 / 0"));
        ASSERT_EQ(s->dayFileList->count(), 3);
        EXPECT_EQ(s->dayFileList->text(0), "131026Record");
        EXPECT_EQ(s->dayFileList->text(1), "131025Record");
        EXPECT_EQ(s->dayFileList->text(2), "131025Escape");
        QTest::mouseClick(s->dayFileList->viewport(), Qt::LeftButton, {},
                          s->dayFileList->rowRect(1).center());
        EXPECT_EQ(s->historyList->count(), 2);
        EXPECT_EQ(s->recordNumberLabel->text(), qs("個別記録　Record No. 2 / 2")) << "newest first: row 0 is line 2";
        // Filter row 3 is the all-keys list, which keeps only the 45.000 run.
        QTest::mouseClick(s->filterList->viewport(), Qt::LeftButton, {},
                          s->filterList->rowRect(3).center());
        EXPECT_EQ(s->windowTitle(), qs("日別練習履歴 - 131025すべてのキー時刻降順リスト"));
        ASSERT_EQ(s->historyList->count(), 1);
        EXPECT_EQ(s->averageCells[0]->text(), "45.000");
        EXPECT_EQ(s->recordValues[0]->text(), " 45.000");
        // Keys choose in the lists as clicks do.
        QTest::keyClick(s->filterList, Qt::Key_Up);
        EXPECT_EQ(s->windowTitle(), qs("日別練習履歴 - 131025大小文字混在時刻降順リスト"));
        // End picks the last order, and Home returns the day list to today's file.
        QTest::keyClick(s->orderList, Qt::Key_End);
        EXPECT_EQ(s->windowTitle(), qs("日別練習履歴 - 131025大小文字混在タイム順リスト"));
        QTest::keyClick(s->dayFileList, Qt::Key_Home);
        EXPECT_EQ(s->windowTitle(), qs("日別練習履歴 - 131026大小文字混在タイム順リスト"));
        QTest::mouseClick(s->helpButton, Qt::LeftButton);
        EXPECT_FALSE(s->historyList->isEnabled());
        EXPECT_EQ(s->historyList->count(), 7);
    });
    PracticeScreen* p = practice(M::LettersOnly);
    p->action("mnuZenrireki")->trigger();
    EXPECT_TRUE(seen);
    // The opening created today's file, and the HistoryList slot holds 1 afterwards.
    EXPECT_TRUE(std::filesystem::exists(folder / "131026t.txt"));
    EXPECT_EQ(state.settings.numberSlots[slot::HistoryList], 1);

    // The second opening starts on filter row 1, the practised LettersOnly mode, and not on the
    // mixed-case filter chosen last.
    whenOpen<FrmAllRireki>([&](FrmAllRireki* s) {
        EXPECT_EQ(s->filter(), 1) << "a single mode reopens on the mode being practised";
        EXPECT_EQ(s->filterList->currentRow(), 1);
        QTest::keyClick(s->historyList, Qt::Key_Space);
        EXPECT_FALSE(s->isVisible()) << "Space closes";
    });
    p->action("mnuZenrireki")->trigger();
}

TEST_F(AnalysisScreens, HistoryBrowserTellsAPipeInPlaceOfTodaysFileInsteadOfHanging) {
    const auto folder = historyFolder(dir.path());
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "131026t.txt").c_str(), 0600), 0);
    QString said;
    bool seen = false;
    // A pipe stands where today's file should be, and reading it would block. The queued call
    // first answers the message box shown while the screen opens, and only then queues the check
    // for the screen itself.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
        whenOpen<FrmAllRireki>([&](FrmAllRireki* s) {
            seen = true;
            EXPECT_EQ(s->historyList->count(), 0);
        });
    });
    practice(M::LettersOnly)->action("mnuZenrireki")->trigger();
    EXPECT_EQ(said, qs("131026t.txt を読み込めません（通常のファイルではありません）。"));
    EXPECT_TRUE(seen);
}

struct HeavyScreen : AnalysisScreens {
    // Laps 7.1 + 7.3 + 7.0 + 7.5 + 7.2 add up to the 36.100 s time text.
    HeavyRequest request() {
        HeavyRequest r;
        r.mode = M::LettersOnly;
        r.caption = qs("記録詳細");
        r.timeText = qs("36.100 秒");
        r.gradeText = qs("SA");
        r.lapTexts = {"7.100", "7.300", "7.000", "7.500", "7.200"};
        return r;
    }
    void history(int days) {
        for (int d = 0; d < days; ++d) {
            // Day d back from today gets one run of five laps at 7.0 + 0.1 × (d mod 7). Totals
            // cycle weekly from 35.0 to 38.0 s, and the best is 35.000.
            const Date day = addDays({2013, 10, 26}, -d);
            const float lap = 7.0f + 0.1f * static_cast<float>(d % 7);
            test::writeHistory(historyFolder(dir.path()), formatYyMmDd(day) + "t.txt",
                               {test::runLine(M::LettersOnly, {lap, lap, lap, lap, lap})});
        }
    }
};

TEST_F(HeavyScreen, GathersThroughTheRecordDetailLinkAndShowsTheAverage) {
    history(31);
    bool seen = false;
    whenOpen<FrmHeavy>([&](FrmHeavy* s) {
        seen = true;
        EXPECT_EQ(s->windowTitle(), qs("記録詳細 補足データ"));
        EXPECT_EQ(s->timeCells[9]->text(), "35.750");
        EXPECT_EQ(s->rowCaptions[11]->text(), "w/o 4");
        // A plain 0 before gathering leaves the header as it is; after gathering, the keypad 0
        // switches it to Average 99.
        QTest::keyClick(s, Qt::Key_0);
        EXPECT_EQ(s->headers[8]->text(), "Best Record") << "number keys wait for the data";
        // Gathering reads the runs of all 31 days; the best is five laps of 7.0.
        QTest::mouseClick(s->gatherButton, Qt::LeftButton);
        EXPECT_EQ(s->phase(), FrmHeavy::Phase::Gathered);
        EXPECT_FALSE(s->gatherButton->isEnabled());
        EXPECT_EQ(s->runCountLabel->text(), "31");
        EXPECT_EQ(s->bestTimeCells[0]->text(), " 35.000");
        EXPECT_EQ(s->rankACells[3]->text(), "1") << "lap 3 equals the best lap 3";
        QTest::keyClick(s, Qt::Key_0, Qt::KeypadModifier);
        EXPECT_EQ(s->headers[8]->text(), "Average 99");
        EXPECT_EQ(s->bestRankCells[1]->text(), qs(" ☆"));
        EXPECT_EQ(s->bestRankCells[5]->text(), qs(" ●"));
    });
    // navigator.open takes the request as the record detail link does, and the queued check runs
    // inside FrmHeavy.
    EXPECT_TRUE(navigator.open(request()));
    EXPECT_TRUE(seen);
    // Gathering leaves a cache file named for today in the history folder.
    EXPECT_TRUE(std::filesystem::exists(historyFolder(dir.path()) / "1310260.kfn"));
}

TEST_F(HeavyScreen, ClosingWhileGatheringKeepsTheCacheAndTheProgram) {
    history(31);
    // A cache gathered for an earlier day gives a file whose bytes must come through the
    // interrupted gather unchanged.
    gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 20});
    const auto oldCache = historyFolder(dir.path()) / "1310200.kfn";
    const std::string before = *readFile(oldCache);
    HeavyRunTexts run;
    run.time = "36.100 秒";
    FrmHeavy s(dir.path(), {2013, 10, 26}, run, qs("記録詳細"));
    s.show();
    // The close arrives while the first list of the cache is being read.
    QTimer::singleShot(0, &s, [&s] { s.close(); });
    // The queued close runs while GatherHeavyData is still working. Afterwards nothing is shown,
    // the old cache is unchanged, and no cache for today was written.
    s.GatherHeavyData();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.view().runCount.empty());
    EXPECT_EQ(*readFile(oldCache), before);
    EXPECT_FALSE(std::filesystem::exists(historyFolder(dir.path()) / "1310260.kfn"));
}

// A cache holding a time no run can have is told at once, kept aside, and
// never shown as the best: the statistics come from the history.
TEST_F(HeavyScreen, ADamagedCacheIsToldAndKeptAside) {
    history(31);
    HeavyLists damaged;
    // "    nan" is the damaged time placed first in the cache for the day before today.
    damaged.byPosition[0] = {"    nan"};
    const auto folder = historyFolder(dir.path());
    ASSERT_TRUE(replaceFile(folder / "1310250.kfn", formatHeavyCache(damaged)));
    HeavyRunTexts run;
    run.time = "36.100 秒";
    FrmHeavy s(dir.path(), {2013, 10, 26}, run, qs("記録詳細"));
    s.show();
    QStringList told;
    QTimer boxes;
    // A timer closes each modal box every 10 ms and keeps its text, so the gather cannot stall on
    // a message and the test can count the messages.
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->close();
        }
    });
    boxes.start(10);
    s.GatherHeavyData();
    // Exactly one message names the file and its kept-aside copy, and the best time still comes
    // from the history, 35.000.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(qs("「1310250.kfn」が壊れていた"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(qs("「1310250.kfn.damaged」として残しました"))) << told[0].toStdString();
    EXPECT_EQ(s.bestTimeCells[0]->text(), " 35.000");
    EXPECT_TRUE(std::filesystem::exists(folder / "1310250.kfn.damaged"));
}

}  // namespace
}  // namespace kf
