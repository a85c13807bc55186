/*
 * Drives the rank-in name dialog through each of its six outcomes and checks which widgets show,
 * which timers run, and that the blink timers stop on close. It then checks the name-length limit
 * on both ways of confirming, the keyboard rules for the OK button, star blinking, the sparkle
 * animation steps, and the dialog's size and placement. Each test builds a RankDialogInfo with
 * infoFor, calls setup before show, and reads the dialog's public widget fields directly. Timers
 * are fired by invoking their timeout signal instead of waiting, so every step is deterministic.
 */
#include "records/screens/frm_dialog.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/cp932.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

// Only the outcome, shown rank and name vary; the differences are fixed at 1.234 and 0.5 seconds.
// The name defaults to "memo", so the name box check in the outcome table holds for every row.
RankDialogInfo infoFor(RankOutcome outcome, int shownRank, const std::string& name = "memo") {
    RankDialogInfo info;
    info.outcome = outcome;
    info.shownRank = shownRank;
    info.behindBest = 1.234f;
    info.behind15th = 0.5f;
    info.name = name;
    return info;
}

// Every colour check in these tests compares the label palette's WindowText role.
QColor textColour(QLabel* l) { return l->palette().color(QPalette::WindowText); }

TEST(frmDialog, SixOutcomes) {
    // Each row pairs an outcome with the expected greeting, the rank number (null when its label
    // must be hidden), the trailing words, and the state of each part. timer1 is the star blink
    // timer; timer2 covers both the new-best blink timer and the sparkle timer.
    struct Row {
        RankOutcome outcome;
        int rank;
        const char* greeting;
        const char* number;  // nullptr: hidden
        const char* words;
        bool nameEntry, instructions, differences, stars, timer1, timer2;
    };
    const Row rows[] = {
        {RankOutcome::NotPlaced, 100, "残念でした。", "100", "位以内に入らず", false, false, true, false, false, false},
        {RankOutcome::NewBest, 1, "おめでとうございます", nullptr, "新記録樹立！", true, true, false, true, false,
         true},
        {RankOutcome::TopNoTie, 7, "おめでとうございます", "7", "位にランクイン！", true, true, false, true, true,
         false},
        {RankOutcome::TopTie, 1, "おめでとうございます", "1", "位タイ！！", true, true, false, true, true, false},
        {RankOutcome::LowerNoTie, 16, "がんばってください", "16", "位でした。", false, true, true, true, false, false},
        {RankOutcome::LowerTie, 40, "がんばってください", "40", "位タイでした。", false, true, true, true, false,
         false},
    };
    for (const Row& r : rows) {
        // All six rows run in one test, so the trace labels any failure with the row's words.
        SCOPED_TRACE(r.words);
        FrmDialog d;
        d.setup(infoFor(r.outcome, r.rank));
        // Visibility checks need the window shown, because isVisible is false for every child of
        // an unshown window.
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("キーフォルン　　ランクイン記録の名前"));
        EXPECT_EQ(d.greeting->text(), QString::fromUtf8(r.greeting));
        EXPECT_EQ(d.rankNumber->isVisible(), r.number != nullptr);
        if (r.number) {
            EXPECT_EQ(d.rankNumber->text(), QString::fromUtf8(r.number));
        }
        EXPECT_EQ(d.rankText->text(), QString::fromUtf8(r.words));
        EXPECT_EQ(d.nameBox->isEnabled(), r.nameEntry);
        EXPECT_EQ(d.nameBox->text(), QStringLiteral("memo"));
        if (r.nameEntry) {
            // Where the name can be edited, the existing text starts selected.
            EXPECT_EQ(d.nameBox->selectedText(), QStringLiteral("memo"));
        }
        EXPECT_EQ(d.instructions->isVisible(), r.instructions);
        EXPECT_EQ(d.behindFrame->isVisible(), r.differences);
        EXPECT_EQ(d.stars[0]->isVisible(), r.stars);
        EXPECT_EQ(d.stars[1]->isVisible(), r.stars);
        EXPECT_EQ(d.blinkTimer->isActive(), r.timer1);
        EXPECT_EQ(d.bestBlinkTimer->isActive(), r.timer2);
        EXPECT_EQ(d.sparkleTimer->isActive(), r.timer2);  // the sparkle goes with a new best
        // Closing must stop both blink timers; the sparkle timer is not checked after close.
        d.close();
        EXPECT_FALSE(d.blinkTimer->isActive());
        EXPECT_FALSE(d.bestBlinkTimer->isActive());
    }
}

TEST(frmDialog, NewBestWordsInBoldDarkBlue) {
    FrmDialog d;
    d.setup(infoFor(RankOutcome::NewBest, 1));
    EXPECT_TRUE(d.rankText->font().bold());
    EXPECT_EQ(textColour(d.rankText), ui::toQColor(0x800000));
}

TEST(frmDialog, DifferencesAreSecondsWithThreeDecimals) {
    FrmDialog d;
    RankDialogInfo info = infoFor(RankOutcome::NotPlaced, 100);
    info.behindBest = 1.234f;
    info.behind15th = 12.0f;
    d.setup(info);
    // The captions are fixed texts. Only the times follow the input, with three decimals and a 秒
    // suffix, so 12.0f shows as "12.000 秒".
    EXPECT_EQ(d.behindCaptions[0]->text(), QStringLiteral("１位との差  -"));
    EXPECT_EQ(d.behindCaptions[1]->text(), QStringLiteral("15位との差  -　"));
    EXPECT_EQ(d.behindTimes[0]->text(), QStringLiteral("1.234 秒"));
    EXPECT_EQ(d.behindTimes[1]->text(), QStringLiteral("12.000 秒"));
}

TEST(frmDialog, NameOfFifteenBytesIsTakenSixteenAreRefused) {
    const QString fifteen = QStringLiteral("あいうえおかきa");   // 7 × 2 + 1 bytes
    const QString sixteen = QStringLiteral("あいうえおかきく");  // 8 × 2 bytes
    // These asserts guard the test's premise: if cp932Length counted otherwise, the accept and
    // refuse checks below would prove nothing.
    ASSERT_EQ(cp932Length(ui::us(fifteen)), 15u);
    ASSERT_EQ(cp932Length(ui::us(sixteen)), 16u);

    // The OK button and Enter in the name box must apply the same limit.
    for (bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter);
        FrmDialog d;
        // TopNoTie enables the name box, and the empty starting name keeps "memo" out of the byte
        // count.
        d.setup(infoFor(RankOutcome::TopNoTie, 3, ""));
        d.show();
        d.nameBox->setText(sixteen);
        if (byEnter)
            QTest::keyClick(d.nameBox, Qt::Key_Return);
        else
            QTest::mouseClick(d.okButton, Qt::LeftButton);
        // A refused name leaves the dialog open, records no accepted name, and swaps the
        // instructions for the limit message in blue.
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.acceptedName().has_value());
        EXPECT_EQ(d.instructions->text(), QStringLiteral("半角15文字以内で入力してください。"));
        EXPECT_EQ(textColour(d.instructions), ui::toQColor(0x0000FF));

        // The refused name can still be edited down.
        QTest::keyClick(d.nameBox, Qt::Key_End);
        // Backspace drops the last two-byte character and A adds one byte, giving 7 × 2 + 1 = 15
        // bytes.
        QTest::keyClick(d.nameBox, Qt::Key_Backspace);
        QTest::keyClick(d.nameBox, Qt::Key_A);
        EXPECT_EQ(d.nameBox->text(), fifteen);
        if (byEnter)
            QTest::keyClick(d.nameBox, Qt::Key_Return);
        else
            QTest::mouseClick(d.okButton, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        ASSERT_TRUE(d.acceptedName().has_value());
        EXPECT_EQ(*d.acceptedName(), fifteen);
    }
}

TEST(frmDialog, SpaceOnOkDoesNotAcceptEnterDoes) {
    FrmDialog d;
    d.setup(infoFor(RankOutcome::NotPlaced, 100));
    d.show();
    d.activateWindow();
    d.okButton->setFocus();
    // NotPlaced disables the name box, so focus can sit on OK. Space there must not accept, and
    // Escape must not close the dialog.
    QTest::keyClick(d.okButton, Qt::Key_Space);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);  // no cancel button
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.okButton, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    // Even with the name box disabled, Return on OK yields an accepted name.
    EXPECT_TRUE(d.acceptedName().has_value());
}

TEST(frmDialog, ClosingWithoutOkTakesNoName) {
    FrmDialog d;
    d.setup(infoFor(RankOutcome::TopNoTie, 2));
    d.show();
    d.nameBox->setText(QStringLiteral("typed"));
    d.reject();  // the close box
    EXPECT_FALSE(d.acceptedName().has_value());
}

TEST(frmDialog, StarsBlinkBetweenWhiteAndBlue) {
    FrmDialog d;
    d.setup(infoFor(RankOutcome::TopNoTie, 2));
    d.show();
    // After show both stars start white, and each blink timeout swaps both between white and blue.
    const QColor white = ui::toQColor(paletteColour(15)), blue = ui::toQColor(paletteColour(1));
    EXPECT_EQ(textColour(d.stars[0]), white);
    QMetaObject::invokeMethod(d.blinkTimer, "timeout");
    EXPECT_EQ(textColour(d.stars[0]), blue);
    EXPECT_EQ(textColour(d.stars[1]), blue);
    QMetaObject::invokeMethod(d.blinkTimer, "timeout");
    EXPECT_EQ(textColour(d.stars[1]), white);
}

TEST(frmDialog, SparkleFliesOutwardInTheColourCycle) {
    // The first seven ticks only grow stepTw by 30 twips each, in black. From then on, each flight
    // of seven ticks restarts stepTw at 30, moves outwardTw 60 further out up to 180 and then back
    // to 0, and takes the next colour of cycle. For example, flight 3 starts at outward 0 in
    // colour 13.
    Sparkle s;
    for (int i = 1; i <= 7; ++i) {
        const auto dots = s.tick();
        EXPECT_EQ(dots.outwardTw, 0);
        EXPECT_EQ(dots.stepTw, 30 * i);
        EXPECT_EQ(dots.colour, 0);  // black before the first change
    }
    const int cycle[] = {11, 14, 10, 13, 9, 12, 15, 11};
    const int outward[] = {60, 120, 180, 0, 60, 120, 180, 0};
    for (int flight = 0; flight < 8; ++flight) {
        const auto first = s.tick();
        EXPECT_EQ(first.outwardTw, outward[flight]) << flight;
        EXPECT_EQ(first.stepTw, 30);
        EXPECT_EQ(first.colour, cycle[flight]) << flight;
        for (int i = 0; i < 6; ++i) s.tick();
    }
    // With 180 as the limit, the 22nd tick starts the third flight. There the default run reaches
    // 180; here it wraps to 0.
    Sparkle small(180);
    for (int i = 0; i < 7 * 3; ++i) small.tick();
    EXPECT_EQ(small.tick().outwardTw, 0);  // 180 twips is already the limit at 小

    FrmDialog d;
    d.setup(infoFor(RankOutcome::NewBest, 1));
    d.show();
    // 84 timeouts make four flights of seven ticks each, plus the opening seven ticks of growth.
    for (int i = 0; i < 7 * 4 * 3; ++i) QMetaObject::invokeMethod(d.sparkleTimer, "timeout");
    // Four flights of seven points on each side, repainted in place afterwards.
    EXPECT_EQ(d.sparklePointCount(), 2 * 7 * 4);
}

TEST(frmDialog, SizeAndPlaceOverThePracticeWindow) {
    const struct {
        int size;
        double factor;
    } sizes[] = {{1, 1.0}, {2, 1.138}, {3, 1.0}, {4, 0.925}};
    for (const auto& s : sizes) {
        FrmDialog d(nullptr, s.size);
        EXPECT_EQ(d.width(), ui::px(6000 * s.factor)) << s.size;
        EXPECT_EQ(d.height(), ui::px(1845 * s.factor)) << s.size;
    }
    FrmDialog d;
    const QRect practice(100, 50, 660, 330);
    // placeOver centres the dialog across the given rectangle. For example, x = 100 + (660 −
    // width) / 2. The bottom edge comes from the rectangle's top plus the two twip values.
    d.placeOver(practice, 900, 3675);
    EXPECT_EQ(d.x(), 100 + (660 - d.width()) / 2);
    // Bottom edge 30 twips above Line12.
    EXPECT_EQ(d.y() + d.height(), 50 + ui::px(900 + 3675 - 30));
}

}  // namespace
}  // namespace kf
