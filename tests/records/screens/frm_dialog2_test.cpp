/*
 * Tests the one-line result dialog and the warning box. setup copies a ResultLineInfo into the
 * caption, rank, time, level and miss widgets. placeOver sizes the dialog over the practice
 * window, with widget sizes and gaps chosen by the size argument. The tests also check that a
 * space on OK is ignored while Return or a click closes it, and that the warning box sits centred
 * a fixed distance below the practice window's top.
 */
#include "records/screens/frm_dialog2.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "records/screens/frm_keikoku.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

ResultLineInfo line() {
    ResultLineInfo info;
    info.caption = resultLineCaption(PracticeMode::Digits, LetterCase::Capitals);
    info.rank = resultLineRank(1, 1);
    // 12.3456 is shown rounded to three decimals, as "12.346s".
    info.time = resultLineTime(12.3456f);
    info.level = "ZA";
    info.misses = resultLineMisses(3);
    return info;
}

TEST(frmDialog2, ShowsTheLineItIsGiven) {
    FrmDialog2 d;
    d.setup(line());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("数字　成績"));
    EXPECT_EQ(d.rankText->text(), QStringLiteral("    1 位"));
    EXPECT_EQ(d.timeText->text(), QStringLiteral("Time: 12.346s"));
    EXPECT_EQ(d.levelBox->text(), QStringLiteral("ZA"));
    EXPECT_EQ(d.missText->text(), QStringLiteral("Ms: 3"));
    EXPECT_EQ(d.okButton->text(), QStringLiteral("OK"));
}

TEST(frmDialog2, CoversTheTopOfThePracticeWindowInOneRow) {
    const struct {
        int size, boxW, boxH, gap;
    } sizes[] = {{1, 420, 315, 300}, {2, 360, 270, 390}, {3, 330, 255, 270}, {4, 300, 225, 240}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        FrmDialog2 d(nullptr, s.size);
        d.setup(line());
        const QRect frame(200, 100, 700, 400);
        const QRect client(203, 125, 694, 372);  // 25 px title, 3 px borders
        d.placeOver(frame, client, 900, 675);
        EXPECT_EQ(d.pos(), frame.topLeft());
        EXPECT_EQ(d.width(), 694);
        // The dialog covers 900 − 300 + 675 twips, less the 25 px title and the 3 px border.
        EXPECT_EQ(d.height(), ui::px(900 - 300 + 675) - 25 - 3);
        EXPECT_EQ(d.levelBox->size(), QSize(ui::px(s.boxW), ui::px(s.boxH)));
        EXPECT_EQ(d.rankText->x(), ui::px(s.gap));
        // Left to right in one row, the button at the right edge.
        EXPECT_LT(d.rankText->geometry().right(), d.timeText->x());
        EXPECT_LT(d.timeText->geometry().right(), d.levelBox->x());
        EXPECT_LT(d.levelBox->geometry().right(), d.missText->x());
        EXPECT_EQ(d.okButton->geometry().right() + 1, d.width() - ui::px(s.gap));
        // The level box is centred on the time text's middle, or sits above it.
        EXPECT_LE(d.levelBox->y(), d.timeText->y() + d.timeText->height() / 2 - d.levelBox->height() / 2);
    }
}

TEST(frmDialog2, SpaceOnOkIsIgnoredEnterCloses) {
    FrmDialog2 d;
    d.setup(line());
    d.show();
    // A space on OK must leave the dialog open, while Return closes it.
    QTest::keyClick(d.okButton, Qt::Key_Space);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.okButton, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());

    d.show();
    QTest::mouseClick(d.okButton, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

TEST(frmKeikoku, RedWarningCentredBelowThePracticeTop) {
    FrmKeikoku box;
    box.setMessage(QStringLiteral("遅過ぎます。始めからやり直してください。"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("キーフォルン　　警告"));
    EXPECT_EQ(box.messageLabel->text(), QStringLiteral("遅過ぎます。始めからやり直してください。"));
    EXPECT_EQ(box.messageLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(box.okButton->text(), QStringLiteral("OK"));
    const QRect practice(300, 200, 700, 400);
    box.placeOver(practice);
    // Horizontally centred on the practice window: 300 + 350.
    EXPECT_EQ(box.x() + box.width() / 2, 300 + 700 / 2);
    EXPECT_EQ(box.y(), 200 + 118);  // 1770 twips
    box.show();
    QTest::keyClick(box.okButton, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace kf
