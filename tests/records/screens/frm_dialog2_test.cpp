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
    info.time = resultLineTime(12.3456f);
    info.level = "ZA";
    info.misses = resultLineMisses(3);
    return info;
}

TEST(frmDialog2, ShowsTheLineItIsGiven) {
    frmDialog2 d;
    d.setup(line());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("数字　成績"));
    EXPECT_EQ(d.lbl1->text(), QStringLiteral("    1 位"));
    EXPECT_EQ(d.lbl2->text(), QStringLiteral("Time: 12.346s"));
    EXPECT_EQ(d.lbl3->text(), QStringLiteral("ZA"));
    EXPECT_EQ(d.lbl4->text(), QStringLiteral("Ms: 3"));
    EXPECT_EQ(d.Command1->text(), QStringLiteral("OK"));
}

TEST(frmDialog2, CoversTheTopOfThePracticeWindowInOneRow) {
    const struct {
        int size, boxW, boxH, gap;
    } sizes[] = {{1, 420, 315, 300}, {2, 360, 270, 390}, {3, 330, 255, 270}, {4, 300, 225, 240}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        frmDialog2 d(nullptr, s.size);
        d.setup(line());
        const QRect frame(200, 100, 700, 400);
        const QRect client(203, 125, 694, 372);  // 25 px title, 3 px borders
        d.placeOver(frame, client, 900, 675);
        EXPECT_EQ(d.pos(), frame.topLeft());
        EXPECT_EQ(d.width(), 694);
        EXPECT_EQ(d.height(), ui::px(900 - 300 + 675) - 25 - 3);
        EXPECT_EQ(d.lbl3->size(), QSize(ui::px(s.boxW), ui::px(s.boxH)));
        EXPECT_EQ(d.lbl1->x(), ui::px(s.gap));
        // Left to right in one row, the button at the right edge.
        EXPECT_LT(d.lbl1->geometry().right(), d.lbl2->x());
        EXPECT_LT(d.lbl2->geometry().right(), d.lbl3->x());
        EXPECT_LT(d.lbl3->geometry().right(), d.lbl4->x());
        EXPECT_EQ(d.Command1->geometry().right() + 1, d.width() - ui::px(s.gap));
        EXPECT_LE(d.lbl3->y(), d.lbl2->y() + d.lbl2->height() / 2 - d.lbl3->height() / 2);
    }
}

TEST(frmDialog2, SpaceOnOkIsIgnoredEnterCloses) {
    frmDialog2 d;
    d.setup(line());
    d.show();
    QTest::keyClick(d.Command1, Qt::Key_Space);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.Command1, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());

    d.show();
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

TEST(frmKeikoku, RedWarningCentredBelowThePracticeTop) {
    frmKeikoku box;
    box.setMessage(QStringLiteral("遅過ぎます。始めからやり直してください。"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("キーフォルン　　警告"));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("遅過ぎます。始めからやり直してください。"));
    EXPECT_EQ(box.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(box.Command1->text(), QStringLiteral("OK"));
    const QRect practice(300, 200, 700, 400);
    box.placeOver(practice);
    EXPECT_EQ(box.x() + box.width() / 2, 300 + 700 / 2);
    EXPECT_EQ(box.y(), 200 + 118);  // 1770 twips
    box.show();
    QTest::keyClick(box.Command1, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace kf
