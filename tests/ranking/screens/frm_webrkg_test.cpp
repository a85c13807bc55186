// The national ranking screen through the practice screen's command.
#include "ranking/screens/frm_webrkg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <sys/stat.h>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "core/file_io.h"
#include "ranking/screens/ranking_fixture.h"
#include "ui/list_box.h"
#include "ui/text_viewer.h"

namespace kf {
namespace {

using M = PracticeMode;

// Sets up a letters-only record of 30.0 s, no other records, and a ranking file of four
// participants written through cp932Lines.
class FrmWebrkgTest : public ::testing::Test, public test::RankingScreenFixture {
protected:
    void SetUp() override {
        test::writeTable(dir.path(), M::LettersOnly, 30.0f, {5, 5, 5, 5, 5}, "26.12.01");
        test::writeTable(dir.path(), M::MixedCase, 0, {}, "");
        test::writeTable(dir.path(), M::AllKeys, 0, {}, "");
        test::writeTable(dir.path(), M::Digits, 0, {}, "");
        // The file holds a header line, then an overall section of name, points and level, then
        // four mode sections of name, time and level, each separated by "--". Lines with a time of
        // 999 have "-" as their level. The header's date ends up in the title and in the memo.
        test::writeFile(dir / "KFlkg.csv", test::cp932Lines({"26.12.01 list",
                                                             "alpha,1200000,M2",
                                                             "bravo,1000000,SS",
                                                             "たろう,1000000,SS",
                                                             "delta,500000,F",
                                                             "--",
                                                             "alpha,20.000,M2",
                                                             "bravo,30.000,SB",
                                                             "たろう,40.000,A",
                                                             "delta,999,-",
                                                             "--",
                                                             "alpha,25,XX",
                                                             "bravo,35,SA",
                                                             "たろう,999,-",
                                                             "delta,999,-",
                                                             "--",
                                                             "alpha,30.000,ZZ",
                                                             "bravo,999,-",
                                                             "たろう,999,-",
                                                             "delta,999,-",
                                                             "--",
                                                             "alpha,20.000,ZZ",
                                                             "たろう,22.000,ZZ",
                                                             "bravo,999,-",
                                                             "delta,999,-"}));
    }

    // Opens the screen through Ctrl+Z's command, runs `act` on it, then closes it.
    void withScreen(std::function<void(FrmWebrkg&)> act, M mode = M::LettersOnly) {
        // The practice screen's mode decides the list mode the ranking screen starts on.
        PracticeScreen* practice = openPracticeScreen(state, navigator, mode, 1500, 1200);
        bool ran = false;
        // The handler runs inside trigger() while the screen is modal, and closes the screen after
        // act so that trigger() returns.
        test::onModal("kf::FrmWebrkg", [&](QWidget* w) {
            act(*static_cast<FrmWebrkg*>(w));
            ran = true;
            w->close();
        });
        // An ASSERT here returns from withScreen only; the test carries on with the failure
        // recorded.
        ASSERT_TRUE(practice->action("mnuZenkoku")->isEnabled());
        practice->action("mnuZenkoku")->trigger();
        // ran stays false when the command showed a message instead of the screen.
        EXPECT_TRUE(ran);
    }

    // Keys are sent to the overall list widget, so the screen's keys must work from there.
    static void key(FrmWebrkg& w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w.overallList, k, mods);
    }
    // Gives one string per panel row as value|level|rank: row 0 is the overall ranking and rows 1
    // to 4 follow the four modes.
    static QStringList panel(const FrmWebrkg& w) {
        QStringList out;
        for (int k = 0; k < 5; ++k)
            out << w.panelValues[k]->text() + "|" + w.panelLevels[k]->text() + "|" + w.panelRanks[k]->text();
        return out;
    }
    // Scrolling first puts the row inside the viewport, so the click lands on it.
    static void click(ui::ListBox* list, int row) {
        list->scrollToRow(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    }
};

TEST_F(FrmWebrkgTest, OpensOnTheCurrentViewOfThePracticeMode) {
    withScreen(
        [](FrmWebrkg& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("全国ランキング　26.12.01現在　参加者4名  [F1]：成績メモ  "
                                                      "[F2]：タイム⇔偏差値切替"));
            // Four participants plus the two marker lines give six rows in each list.
            EXPECT_EQ(w.overallList->count(), 6);
            EXPECT_EQ(w.modeList->count(), 6);
            // Mixed case opens list mode 1, whose heading is shown in listHeadings[7].
            EXPECT_TRUE(w.modeOptions[1]->isChecked());
            EXPECT_EQ(w.listHeadings[7]->text(), QStringLiteral("（混　在）"));
            EXPECT_TRUE(w.viewOptions[0]->isChecked());
            // In the current view, both lists select their current marker line.
            EXPECT_TRUE(w.overallList->currentText().startsWith(QStringLiteral("*** 現")));
            EXPECT_TRUE(w.modeList->currentText().startsWith(QStringLiteral("*** 現")));
            // The own 440000 points are below all four listed participants (the lowest has
            // 500000), so the rank is 5.
            EXPECT_EQ(panel(w)[0], QStringLiteral("440000| -|5位"));
            // Mixed has no own record, so the value is a dash.
            EXPECT_EQ(panel(w)[2], QStringLiteral("-   秒|-|3位"));
            EXPECT_FALSE(w.isBusy());
            // The mode and view frames and the list are enabled once loading is done.
            EXPECT_TRUE(w.modeFrame->isEnabled() && w.viewFrame->isEnabled() && w.overallList->isEnabled());
        },
        M::MixedCase);
}

TEST_F(FrmWebrkgTest, KeysSwitchViewsModesAndValues) {
    withScreen([](FrmWebrkg& w) {
        EXPECT_EQ(w.listMode(), 0);
        // P switches to the reachable view. The letters-only reachable time is 25.000, ranked
        // second between 20.000 and 30.000.
        key(w, Qt::Key_P);
        EXPECT_TRUE(w.viewOptions[1]->isChecked());
        EXPECT_TRUE(w.modeList->currentText().startsWith(QStringLiteral("*** 到")));
        EXPECT_EQ(panel(w)[1], QStringLiteral("25.000秒|ZI|2位"));

        // F2 turns the same rows into deviation values; C then returns to the current view with
        // the own 30.000 record.
        key(w, Qt::Key_F2);
        EXPECT_TRUE(w.showsDeviationValues());
        EXPECT_EQ(w.panelValues[1]->text(), QStringLiteral("53.74偏"));
        key(w, Qt::Key_C);
        EXPECT_EQ(w.panelValues[1]->text(), QStringLiteral("47.33偏"));
        // F2 again brings back the time.
        key(w, Qt::Key_F2);
        EXPECT_EQ(w.panelValues[1]->text(), QStringLiteral("30.000秒"));

        // Alt with digit n chooses list mode n − 1, and the keypad digit works too.
        key(w, Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(w.listMode(), 1);
        EXPECT_TRUE(w.modeOptions[1]->isChecked());
        EXPECT_EQ(w.listHeadings[7]->text(), QStringLiteral("（混　在）"));
        key(w, Qt::Key_4, Qt::AltModifier | Qt::KeypadModifier);
        EXPECT_EQ(w.listMode(), 3);
        EXPECT_EQ(w.listHeadings[7]->text(), QStringLiteral("（数　字）"));
        // The heading band of the chosen list turns black.
        EXPECT_EQ(w.listHeadBands[1]->palette().color(QPalette::Window), QColor(0, 0, 0));
        EXPECT_TRUE(w.modeList->isVisible());
        for (int b = 0; b < 20; ++b) EXPECT_FALSE(w.shapes().isFilled(b)) << b;  // emptied after the rebuild
        key(w, Qt::Key_4);                                                       // without Alt: nothing
        EXPECT_EQ(w.listMode(), 3);
    });
}

TEST_F(FrmWebrkgTest, ClicksPickParticipantsAndMarkersPickViews) {
    withScreen([](FrmWebrkg& w) {
        // Clicking a named participant switches to the participant view, unchecks both view
        // options and moves the mode list to the same name.
        click(w.overallList, *w.ranking().rowOfName(national::kOverallList, "たろう"));
        EXPECT_EQ(w.view(), FrmWebrkg::View::Participant);
        EXPECT_FALSE(w.viewOptions[0]->isChecked() || w.viewOptions[1]->isChecked());
        EXPECT_TRUE(w.modeList->currentText().endsWith(QStringLiteral("たろう")));
        // In the participant view, the overall rank text is padded with leading spaces.
        EXPECT_EQ(panel(w)[0], QStringLiteral("1000000|SS|   2位"));
        EXPECT_EQ(panel(w)[1], QStringLiteral("40.000秒|A|3位"));
        key(w, Qt::Key_F2);  // F2 in the participant view
        EXPECT_EQ(w.panelValues[1]->text(), QStringLiteral("39.31偏"));
        EXPECT_EQ(w.panelValues[4]->text(), QStringLiteral("40.00偏"));
        key(w, Qt::Key_F2);

        // A participant of the mode list picks the same name in the overall list.
        const int alphaRow = 0;
        click(w.modeList, alphaRow);
        EXPECT_EQ(w.overallList->currentRow(), 0);
        EXPECT_EQ(panel(w)[0], QStringLiteral("1200000|M2|   1位"));

        // Marker lines choose the view.
        click(w.overallList, w.ranking().list(national::kOverallList).reachableRow);
        EXPECT_EQ(w.view(), FrmWebrkg::View::Reachable);
        EXPECT_TRUE(w.viewOptions[1]->isChecked());
        // The mode list's current marker also chooses the current view.
        click(w.modeList, w.ranking().list(1).currentRow);
        EXPECT_EQ(w.view(), FrmWebrkg::View::Current);
    });
}

TEST_F(FrmWebrkgTest, MarkupInTheListIsShownAsTextNeverRendered) {
    // Markup is placed in the level fields of the overall and letters-only sections.
    const std::string font = "<font color=red size=7>9999999</font>";
    const std::string image = "<img src=\"/some/local/file.png\">";
    test::writeFile(dir / "KFlkg.csv",
                    test::cp932Lines({"26.12.01", "alpha,1200000,M2", "evil,1100000," + font, "--",
                                      "alpha,20.000,M2", "evil,30.000," + image, "--", "alpha,25,XX", "evil,999,-",
                                      "--", "alpha,30,ZZ", "evil,999,-", "--", "alpha,20,ZZ", "evil,999,-"}));
    withScreen([&](FrmWebrkg& w) {
        click(w.overallList, *w.ranking().rowOfName(national::kOverallList, "evil"));
        // The level labels show the raw text.
        EXPECT_EQ(w.panelLevels[0]->text().toStdString(), font);
        EXPECT_EQ(w.panelLevels[1]->text().toStdString(), image);
        // Every panel label is fixed to plain text, since a QLabel in automatic format would
        // render text that looks like rich text.
        for (int k = 0; k < 5; ++k) {
            for (QLabel* l : {w.panelValues[k], w.panelLevels[k], w.panelRanks[k]})
                EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString() << k;
        }
    });
}

TEST_F(FrmWebrkgTest, F1AppendsTheMemoOnceAndShowsIt) {
    const auto memo = dir / "KFmemo.txt";
    // Counts visible text viewer windows, to see whether a second F1 stacks another one.
    auto viewers = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TextViewer" && top->isVisible()) ++n;
        return n;
    };
    // The four record files are read first, to check afterwards that the memo wrote nothing to
    // them.
    std::vector<std::optional<std::string>> tables;
    for (M m : {M::LettersOnly, M::MixedCase, M::AllKeys, M::Digits})
        tables.push_back(readFile(topTablePath(dir.path(), m)));
    withScreen([&](FrmWebrkg& w) {
        // F1 appends a memo block to KFmemo.txt and opens it in a viewer.
        key(w, Qt::Key_F1);
        ASSERT_TRUE(std::filesystem::exists(memo));
        const auto once = std::filesystem::file_size(memo);
        EXPECT_EQ(viewers(), 1);
        key(w, Qt::Key_F1);  // no change: nothing appended, shown again
        EXPECT_EQ(std::filesystem::file_size(memo), once);
        EXPECT_EQ(viewers(), 1);  // the open viewer comes forward, no second one stacks on it
        // After the file is deleted, F1 writes the full block again, giving the same size as the
        // first time.
        std::filesystem::remove(memo);
        key(w, Qt::Key_F1);  // deleted meanwhile: the full block again
        EXPECT_EQ(std::filesystem::file_size(memo), once);
    });
    const std::string text = fromCp932(*readFile(memo));
    // The block opens with CRLF, before the header line that gives the update date, the
    // participant count padded to four places and the output date.
    EXPECT_EQ(text.substr(0, 2), "\r\n");
    EXPECT_NE(text.find("ランキング更新日：26.12.01、参加者：   4名、出力日：26.12.13"), std::string::npos);
    // The current and reachable views each give a line ending in their name.
    EXPECT_NE(text.find("位)カレント\r\n"), std::string::npos);
    EXPECT_NE(text.find("位)到達可能\r\n"), std::string::npos);
    // The current view's line is also kept in a settings text slot.
    EXPECT_EQ(state.settings.textSlots[slot::RankingMemoCurrent].substr(0, 12), " ( 440000点");
    // The record files were only read.
    std::size_t i = 0;
    for (M m : {M::LettersOnly, M::MixedCase, M::AllKeys, M::Digits})
        EXPECT_EQ(readFile(topTablePath(dir.path(), m)), tables[i++]);
}

TEST_F(FrmWebrkgTest, MissingOrEmptyListIsSaidAndNothingOpens) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        const char* message;
    } cases[] = {
        {"removed after start", std::nullopt, "ランキングファイル（KFlkg.csv）が見つかりません。"},
        {"no participants", std::string("26.12.01\r\n--\r\n"),
         "ランキングファイル（KFlkg.csv）に参加者が見つかりません。"},
        {"folder", std::string("folder"),
         "ランキングファイル（KFlkg.csv）を読み込めません（同じ名前のフォルダがあります）。"},
        {"pipe", std::string("pipe"),
         "ランキングファイル（KFlkg.csv）を読み込めません（通常のファイルではありません）。"},
    };
    // One practice screen serves every case; each pass starts by removing what the last one left,
    // a folder included.
    PracticeScreen* practice = openPracticeScreen(state, navigator, M::LettersOnly, 1500, 1200);
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "KFlkg.csv");
        // An empty optional compares unequal to both strings, so the removed case writes nothing.
        if (c.file == "folder")
            std::filesystem::create_directory(dir / "KFlkg.csv");
        else if (c.file == "pipe")
            ASSERT_EQ(::mkfifo((dir / "KFlkg.csv").c_str(), 0600), 0);
        else if (c.file)
            test::writeFile(dir / "KFlkg.csv", *c.file);
        QString said;
        test::onModal("QMessageBox", [&](QWidget* w) {
            said = static_cast<QMessageBox*>(w)->text();
            w->close();
        });
        practice->action("mnuZenkoku")->trigger();
        EXPECT_EQ(said, QString::fromUtf8(c.message)) << c.what;
    }
}

TEST_F(FrmWebrkgTest, ShortSectionsOpenWithANotice) {
    // Only the overall section and the letters-only section are present, the latter with a single
    // participant.
    test::writeFile(dir / "KFlkg.csv", test::cp932Lines({"26.12.01", "a,3,A", "b,2,A", "--", "a,30,A"}));
    PracticeScreen* practice = openPracticeScreen(state, navigator, M::LettersOnly, 1500, 1200);
    QString said;
    int rows = -1;
    // The notice comes first. The screen's handler is armed inside it, so it is ready when the
    // screen opens after the notice closes.
    test::onModal("QMessageBox", [&](QWidget* w) {
        said = static_cast<QMessageBox*>(w)->text();
        test::onModal("kf::FrmWebrkg", [&](QWidget* screen) {
            rows = static_cast<FrmWebrkg*>(screen)->modeList->count();
            screen->close();
        });
        w->close();
    });
    practice->action("mnuZenkoku")->trigger();
    EXPECT_EQ(said, QStringLiteral("ランキングファイルの一部が欠けているため、表示できる分だけを表示します。"));
    EXPECT_EQ(rows, 3);  // one participant and the two markers
}

}  // namespace
}  // namespace kf
