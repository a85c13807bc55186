// The record list screens opened through the practice screen's real menu
// commands on a fixture folder.
#include "records/program_state.h"
#include "records/settings.h"
#include "records/top99_report.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/app_navigator.h"
#include "core/file_io.h"
#include "practice/screens/practice_screen.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "records/screens/frm_rireki.h"
#include "support/temp_dir.h"
#include "ui/desktop_open.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

// All five laps are a fifth of the time, and every entry carries the same date. The fixture adds
// two entries at 22.5 to make a tie.
TopRecord entry(float time, int misses, const char* name) {
    TopRecord r;
    r.time = time;
    r.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    r.misses = misses;
    r.name = name;
    r.date = "13.10.26";
    return r;
}

// The program's navigator; the record detail screen is only recorded while
// a test asks so.
class DetailRecordingNavigator : public AppNavigator {
public:
    using AppNavigator::AppNavigator;
    // When set, detail-screen requests are captured here and no screen opens; when empty, every
    // request goes on to the real navigator.
    std::function<void(const DetailRequest&)> onDetail;

    bool open(const ScreenRequest& request) override {
        // Only DetailRequest is intercepted; every other screen request opens normally, so the
        // list screens under test are real.
        if (const auto* detail = std::get_if<DetailRequest>(&request); detail && onDetail) {
            onDetail(*detail);
            return true;
        }
        return AppNavigator::open(request);
    }
};

class RecordScreensTest : public ::testing::Test {
protected:
    // Font substitutions are installed once per suite, before any screen is built.
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }

    void SetUp() override {
        // Each test gets a fresh temporary data folder holding the LettersOnly top table, its
        // detail records and the past log, and a practice screen opened over them.
        state.dataFolder = dir.path();
        state.clock = &clock;
        state.settings.numberSlots[slot::ScreenSize] = 3;
        state.practiceStartTime = 12 * 3600;

        TopTable t;
        prepareEmptyValues(t);
        t[0] = entry(20.0f, 3, "best");
        t[1] = entry(22.5f, 1, "tie a");
        t[2] = entry(22.5f, 1, "tie b");
        t.setBestLaps({4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.5f, 4.5f, 99.999f, 99.999f, 99.999f});
        t[LastPlacesSlot].laps = {0.0f, 100.0f, 100.0f, 0.0f, 0.0f};
        // The exact bytes are kept so that tests can prove the screens write nothing back to the
        // table.
        tableBytes = formatTopTable(t);
        ASSERT_TRUE(replaceFile(topTablePath(dir.path(), PracticeMode::LettersOnly), tableBytes));

        DetailRecords d{};
        // Three detail records with times 20, 21 and 22 give the 21.000 average the past-10 test
        // reads. Only slots 0 to 2 have a record.
        for (int i = 0; i < 3; ++i) {
            d[i].time = 20.0f + i;
            d[i].laps = {4.0f, 4.0f, 4.0f, 4.0f, 4.0f + i};
            d[i].charStats[0] = {0.5f, 2, 0.0f};
        }
        ASSERT_TRUE(replaceFile(detailFilePath(dir.path(), PracticeMode::LettersOnly), formatDetails(d)));

        PastLog log{};
        // Twelve days dated 13.10.30 down to 13.10.19, each with the same mode 0 entry. The totals
        // page reads these back as 12 days and a total of 24.
        for (int day = 0; day < 12; ++day) {
            log[day].date = "13.10." + std::to_string(30 - day);
            log[day].modes[0] = {20.0f, 0, 2};
        }
        ASSERT_TRUE(replaceFile(pastLogPath(dir.path()), formatPastLog(log)));

        screen = openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
    }

    // Every visible top-level window is closed and deferred deletes are flushed, so no screen or
    // viewer carries over into the next test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs `check` on the modal screen of type T once it is shown, then closes it with Esc.
    template <class T>
    void whenShown(std::function<void(T&)> check) {
        // A modal screen runs its own loop inside exec, so a check placed after trigger would only
        // run once the screen has closed. The 5 ms poll instead finds the active modal widget of
        // type T, stops and deletes itself, runs the check, then sends Escape so exec returns.
        auto* poll = new QTimer(qApp);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, check] {
            auto* s = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!s || !s->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            check(*s);
            QTest::keyClick(s, Qt::Key_Escape);
        });
        poll->start();
    }

    // Labels are looked up by their object names, such as "lblJuni(1)".
    QString text(RecordScreen& s, const char* name) { return s.labelNamed(QString::fromLatin1(name))->text(); }

    test::TempDir dir;
    FakeClock clock;
    ProgramState state;
    DetailRecordingNavigator navigator{state};
    PracticeScreen* screen = nullptr;
    std::string tableBytes;
};

TEST_F(RecordScreensTest, Top15ShowsTiesViewsAndListsAndWritesNothing) {
    // seen proves the callback ran; without it, a screen that never showed would pass every
    // expectation.
    bool seen = false;
    whenShown<FormT>([&](FormT& t) {
        seen = true;
        EXPECT_EQ(t.windowTitle(), QStringLiteral("キーフォルン　　TOP 15 ランキング"));
        // The two 22.5 entries both rank 2, and the next entry ranks 4, not 3.
        EXPECT_EQ(text(t, "lblJuni(1)"), "2");
        EXPECT_EQ(text(t, "lblJuni(2)"), "2");
        EXPECT_EQ(text(t, "lblJuni(3)"), "4");
        EXPECT_EQ(text(t, "lblName(0)"), "best");
        EXPECT_EQ(text(t, "lblTime(0)"), "20.0");
        EXPECT_EQ(text(t, "lblTime(3)"), "");
        EXPECT_EQ(text(t, "lblLebel(0)"), "ZD");
        EXPECT_EQ(text(t, "Label5"), QStringLiteral("< 大（小）文字のみ >"));
        EXPECT_TRUE(t.labelNamed("lblLap1(0)")->font().underline());
        EXPECT_EQ(text(t, "Label20"), "20.000");
        QTest::keyClick(&t, Qt::Key_F1);
        EXPECT_EQ(text(t, "Label15"), "Speed");
        // F1 switches to speed, and the 20.0 entry then shows 600.0.
        EXPECT_EQ(text(t, "lblTime(0)"), "600.0");
        QTest::keyClick(t.okButton, Qt::Key_F2);  // keys reach the window from its buttons too
        EXPECT_EQ(text(t, "Label9"), "T/S 10");
        // Each F2 press steps through the views: T/S 10 after one press, F/S 10 after three.
        QTest::keyClick(&t, Qt::Key_F2);
        QTest::keyClick(&t, Qt::Key_F2);
        EXPECT_EQ(text(t, "Label9"), "F/S 10");
        EXPECT_FALSE(t.labelNamed("Label12")->isVisibleTo(&t));
        QTest::keyClick(&t, Qt::Key_F3);
        EXPECT_FALSE(t.levelsShown());
        EXPECT_FALSE(t.animationTimer->isActive()) << "no animation from the menu";
    });
    screen->action("mnuTopL")->trigger();
    EXPECT_TRUE(seen);
    // Viewing and switching views must leave the top table exactly as written in SetUp.
    EXPECT_EQ(readFile(topTablePath(dir.path(), PracticeMode::LettersOnly)), tableBytes);
}

TEST_F(RecordScreensTest, Top15AfterARunMarksTheEntryAndHandsOverToTheDetailScreen) {
    std::vector<DetailRequest> requests;
    navigator.onDetail = [&](const DetailRequest& r) { requests.push_back(r); };
    whenShown<FormT>([&](FormT& t) {
        // Opened after a run, the screen animates and marks the new entry in slot 0 in red while
        // others stay dark. The timer stops after kAnimationTicks calls to animate.
        EXPECT_TRUE(t.animationTimer->isActive());
        EXPECT_EQ(t.labelNamed("Label16(0)")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(t.labelNamed("Label16(5)")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        for (int i = 0; i < kAnimationTicks; ++i) t.animate();
        EXPECT_FALSE(t.animationTimer->isActive());
        EXPECT_EQ(t.labelNamed("lblDate(0)")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(t.labelNamed("lblDate(1)")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    });
    // With its last flag true, the after-run list hands over to the detail screen once it closes,
    // with slot 0, the AfterRun opener and a position.
    ASSERT_TRUE(navigator.open(Top15AfterRun{screen, PracticeMode::LettersOnly, 0, true}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].slot, 0);
    EXPECT_EQ(requests[0].opener, DetailOpener::AfterRun);
    EXPECT_TRUE(requests[0].topLeft.has_value());

    // An empty check is still needed, because whenShown is what closes the modal screen.
    whenShown<FormT>([](FormT&) {});
    navigator.open(Top15AfterRun{screen, PracticeMode::LettersOnly, 0, false});
    EXPECT_EQ(requests.size(), 1u) << "no detail screen when it is not wanted";
}

TEST_F(RecordScreensTest, Past10ShowsRunsGraphsAndOpensTheDetailScreenOnlyWhenThereIsOne) {
    whenShown<Form10>([&](Form10& f) {
        EXPECT_EQ(text(f, "Time(0)"), "20.000");
        EXPECT_EQ(text(f, "AveTime"), "21.000");
        EXPECT_FALSE(f.detailButtons[0]->isEnabled()) << "no navigator to open the detail screen";
        EXPECT_EQ(f.detailButtons[2]->toolTip(), QStringLiteral("3 回前"));
        EXPECT_EQ(text(f, "TokuMoji(0)"), "A");
        EXPECT_FALSE(f.bar(1)->isVisibleTo(&f));
        EXPECT_EQ(f.labelNamed("Word(1)")->toolTip(), QStringLiteral("ｻﾝﾌﾟﾙなし"));
        QTest::keyClick(&f, Qt::Key_F2);
        EXPECT_FALSE(f.spreadButton->isEnabled());
        EXPECT_TRUE(f.averageButton->isEnabled());
        QTest::keyClick(&f, Qt::Key_F4);
        EXPECT_EQ(text(f, "Lap1(0)"), "ZD");
    });
    {
        // Built directly without the navigator, this screen must keep its detail buttons disabled.
        // exec returns once the poll above sends Escape.
        Form10 unlinked(screen, dir.path(), PracticeMode::LettersOnly, state.letterCase, 3);
        unlinked.exec();
    }

    std::vector<int> opened;
    navigator.onDetail = [&](const DetailRequest& r) { opened.push_back(r.slot); };
    whenShown<Form10>([&](Form10& f) {
        // Only slots with a detail record enable their buttons: records exist for 0 to 2, so index
        // 2 is on and 3 is off. Clicking 2 requests slot 2.
        EXPECT_TRUE(f.detailButtons[2]->isEnabled());
        EXPECT_FALSE(f.detailButtons[3]->isEnabled());
        QTest::mouseClick(f.detailButtons[2], Qt::LeftButton);
    });
    screen->action("mnuKako10")->trigger();
    EXPECT_EQ(opened, std::vector<int>{2});
}

TEST_F(RecordScreensTest, TotalsPageWithTheFunctionKeys) {
    whenShown<FrmRireki>([&](FrmRireki& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("キーフォルン　　練習実績"));
        EXPECT_EQ(text(r, "lblBunshi(0)"), "1");
        EXPECT_EQ(text(r, "lblBunshi(1)"), "2");
        EXPECT_EQ(text(r, "lblTotal(0)"), "24");
        EXPECT_EQ(text(r, "lblDays"), "12");
        EXPECT_FALSE(r.pageButtons[3]->isEnabled());
        // F2 turns to the next page of days, where the dates reach 13.10.19 and the first page
        // button is disabled.
        QTest::keyClick(&r, Qt::Key_F2);
        EXPECT_EQ(text(r, "lblBunshi(0)"), "2");
        EXPECT_EQ(text(r, "lblDate(1)"), "13.10.19");
        EXPECT_EQ(text(r, "lblTimeA(0)"), "-");
        EXPECT_FALSE(r.pageButtons[1]->isEnabled());
        EXPECT_TRUE(r.pageButtons[2]->isEnabled());
        EXPECT_EQ(r.focusWidget(), r.okButton);
    });
    screen->action("mnuRenshuu")->trigger();
}

QList<QWidget*> openViewers() {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TextViewer" && w->isVisible()) shown << w;
    return shown;
}

TEST_F(RecordScreensTest, Top99IsWrittenAndShownOrItsFailureSaid) {
    // Focus is put on READY first, so that the test can later check it returns there.
    screen->readyButton()->setFocus();
    screen->action("mnuTop99")->trigger();
    // A second trigger must bring the open viewer forward rather than open another.
    screen->action("mnuTop99")->trigger();  // the open viewer comes forward, no second one
    ASSERT_EQ(openViewers().size(), 1);
    QWidget* viewer = openViewers().first();
    QPlainTextEdit* shown = viewer->findChild<QPlainTextEdit*>("Text");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->toPlainText().startsWith(QStringLiteral("大文字のみ　タイムランキング")));
    EXPECT_TRUE(viewer->windowTitle().endsWith(QStringLiteral("LOSTP99.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / kTop99FolderName / "LOSTP99.txt"));
    // Every line shows without scrolling sideways.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->horizontalScrollBar()->isVisible()) << viewer->width();

    // No application for the file: the viewer says so.
    ui::setDesktopOpenerForTesting([](const QUrl&) { return QStringList{QStringLiteral("false")}; });
    QTest::mouseClick(viewer->findChild<QPushButton*>("OpenExternal"), Qt::LeftButton);
    QMessageBox* failure = nullptr;
    QTRY_VERIFY((failure = viewer->findChild<QMessageBox*>(QStringLiteral("OpenFailure"))) != nullptr);
    EXPECT_TRUE(failure->text().contains(QStringLiteral("LOSTP99.txt")));
    // The real opener is restored so later tests are not affected.
    ui::setDesktopOpenerForTesting({});

    // Closed, it hands the keys back to READY: Space starts a run.
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openViewers().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen->readyButton()));

    // A file in the way of the folder: nothing can be written.
    std::filesystem::remove_all(dir.path() / kTop99FolderName);
    // A plain file with the folder's name blocks the folder from being created, so the report
    // cannot be written.
    ASSERT_TRUE(replaceFile(dir.path() / kTop99FolderName, "x"));
    QString message;
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    // The error box is modal and would block trigger. This poll reads its text and accepts it, and
    // message is read only after trigger returns.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            message = box->text();
            box->accept();
        }
    });
    poll->start();
    screen->action("mnuTop99")->trigger();
    EXPECT_TRUE(message.startsWith(QStringLiteral("トップ99を出力できませんでした。"))) << message.toStdString();
    // The cause, not a write error of a hidden file.
    EXPECT_TRUE(message.contains(QStringLiteral("KFTOP99")) && message.contains(QStringLiteral("同じ名前のファイル")))
        << message.toStdString();
    // The message must not name the temporary ".new" file used during writing.
    EXPECT_FALSE(message.contains(QStringLiteral(".new")));
}

// Every label of a screen, to look for what a damaged file must never show.
QStringList labelTexts(QWidget& w) {
    // Collects the text and tooltip of every label and the tooltip of every child widget.
    QStringList texts;
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text() << l->toolTip();
    for (QWidget* c : w.findChildren<QWidget*>()) texts << c->toolTip();
    return texts;
}

// Returns false as soon as any text contains "nan" or "inf" in any case.
bool showsNoNumberFault(const QStringList& texts) {
    for (const QString& t : texts)
        if (t.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
            t.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
            return false;
    return true;
}

TEST_F(RecordScreensTest, DamagedFilesShowWhatParsesAndAreNotWritten) {
    // 0xFF bytes read as NaN numbers and over-long texts; a short tail cuts a record.
    std::string damaged(7000, '\xff');
    for (int i = 0; i < 7000; i += 97) damaged[i] = '\x7f';
    const auto table = topTablePath(dir.path(), PracticeMode::LettersOnly);
    const auto details = detailFilePath(dir.path(), PracticeMode::LettersOnly);
    const auto past = pastLogPath(dir.path());
    // The first 300 bytes of the valid table survive before the garbage, so the first entry must
    // still parse.
    std::string tableStart = tableBytes.substr(0, 300) + damaged.substr(0, 2000);
    ASSERT_TRUE(replaceFile(table, tableStart));
    ASSERT_TRUE(replaceFile(details, damaged));
    ASSERT_TRUE(replaceFile(past, damaged));

    QStringList seen;
    whenShown<FormT>([&](FormT& t) {
        EXPECT_EQ(text(t, "lblName(0)"), "best") << "the whole first entry still shows";
        seen << labelTexts(t);
        QTest::keyClick(&t, Qt::Key_F1);
        // After F1, four rounds of F3 and F2 collect texts from several combinations of views.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&t, Qt::Key_F3);
            seen << labelTexts(t);
            QTest::keyClick(&t, Qt::Key_F2);
            seen << labelTexts(t);
        }
    });
    screen->action("mnuTopL")->trigger();
    whenShown<Form10>([&](Form10& f) {
        for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
            QTest::keyClick(&f, key);
            seen << labelTexts(f);
        }
    });
    screen->action("mnuKako10")->trigger();
    whenShown<FrmRireki>([&](FrmRireki& r) { seen << labelTexts(r); });
    screen->action("mnuRenshuu")->trigger();
    // More than 100 collected texts shows that the screens really opened and were read.
    EXPECT_GT(seen.size(), 100);
    EXPECT_TRUE(showsNoNumberFault(seen)) << seen.join('|').toStdString();

    // None of the damaged files may be written back.
    EXPECT_EQ(readFile(table), tableStart);
    EXPECT_EQ(readFile(details), damaged);
    EXPECT_EQ(readFile(past), damaged);
}

}  // namespace
}  // namespace kf
