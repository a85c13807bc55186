/*
 * Tests for the two option dialogs, FrmMiss and FrmKeikaTime, driven through real Qt key and mouse
 * events. Each test builds a dialog from start values, a screen size number and no parent. It then
 * types or clicks and checks the dialog's result, its visibility and its accessors (missLimit,
 * backSpaceOnMiss, slotValues). The accessors keep the start values after Esc or refused input and
 * report the entered values only once OK is accepted. Both dialogs scale their twip sizes and font
 * by a per-size factor, and placeNextTo places both at the same offset from a given rectangle.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "practice/screens/frm_keika_time.h"
#include "practice/screens/frm_miss.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

// Selecting all and pressing Delete empties the field whatever the dialog preselected. ASCII
// characters then go through real key clicks. Other characters, such as full-width digits, cannot
// be produced that way and are inserted directly.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(edit, QString(c));
        else
            edit->insert(QString(c));  // what the input method commits
    }
}

// Start values are limit 12, BackSpace on and size 3. The preselected text means the user's first
// keystroke replaces the old limit.
TEST(FrmMiss, OpensWithTheCurrentValuesSelected) {
    FrmMiss dialog(12, true, 3, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ミス制限設定"));
    EXPECT_EQ(dialog.Text1->text(), "12");
    EXPECT_EQ(dialog.Text1->selectedText(), "12");
    EXPECT_TRUE(dialog.Check1->isChecked());
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("0回 ～ 49回の間で設定してください。"));
    // The hint is navy while nothing is wrong. The refusal test checks that it turns red and takes
    // the error text.
    EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    EXPECT_EQ(dialog.Check1->text(), QStringLiteral("ミスした時 [BackSpace] を使用します。"));
    EXPECT_EQ(dialog.Command2->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

TEST(FrmMiss, AcceptsZeroToFortyNine) {
    struct Case {
        const char* text;
        int limit;
    };
    // Accepted parsing: ".5" truncates to 0, "1." reads as 1 and full-width "４９" reads as 49. Each
    // case starts from limit 20 with the box unticked, so the expected values can only come from
    // the accepted input.
    for (const Case& c : {Case{"49", 49}, Case{"0", 0}, Case{"7", 7}, Case{".5", 0}, Case{"1.", 1}, Case{"４９", 49}}) {
        SCOPED_TRACE(c.text);
        FrmMiss dialog(20, false, 3, nullptr);
        dialog.show();
        typeInto(dialog.Text1, QString::fromUtf8(c.text));
        // Ticking the box just before OK shows that backSpaceOnMiss reports the box as it stands
        // at acceptance.
        dialog.Check1->setChecked(true);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.missLimit(), c.limit);
        EXPECT_TRUE(dialog.backSpaceOnMiss());
    }
}

TEST(FrmMiss, RefusesBadInputAndStaysOpen) {
    const QString range = QStringLiteral("0回 ～ 49回の間で設定してください。");
    const QString number = QStringLiteral("数値を入れてください。");
    struct Case {
        const char* text;
        QString message;
    };
    // Refusals fall into two kinds. "1.5", "-1" and "007" parse as numbers but get the range
    // message. "ab", "", "4a" and "." get the not-a-number message. ".5" is accepted above, so a
    // lone dot differs from a leading dot.
    for (const Case& c :
         {Case{"50", range}, Case{"100", range}, Case{"1.5", range}, Case{"-1", range}, Case{"007", range},
          Case{"ab", number}, Case{"", number}, Case{"4a", number}, Case{".", number}}) {
        SCOPED_TRACE(c.text);
        FrmMiss dialog(20, false, 3, nullptr);
        dialog.show();
        dialog.activateWindow();
        typeInto(dialog.Text1, QString::fromUtf8(c.text));
        // Return takes the same OK path as a click on Command1.
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Label2->text(), c.message);
        EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // After a refusal the field is emptied and focused for another try, and neither accessor
        // changes.
        EXPECT_EQ(dialog.Text1->text(), "");
        EXPECT_EQ(dialog.focusWidget(), dialog.Text1);
        EXPECT_EQ(dialog.missLimit(), 20);
        EXPECT_FALSE(dialog.backSpaceOnMiss());
    }
}

TEST(FrmMiss, EnterIsOkFromAnyControlAndEscChangesNothing) {
    FrmMiss dialog(20, false, 3, nullptr);
    dialog.show();
    typeInto(dialog.Text1, "9");
    dialog.Command2->setFocus();  // Enter on the cancel button still means OK
    QTest::keyClick(dialog.Command2, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.missLimit(), 9);

    FrmMiss cancelled(20, false, 3, nullptr);
    cancelled.show();
    typeInto(cancelled.Text1, "9");
    cancelled.Check1->setChecked(true);
    // The box was ticked inside the dialog, yet Esc from it rejects and backSpaceOnMiss stays
    // false, so nothing is taken from a cancelled dialog.
    QTest::keyClick(cancelled.Check1, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.missLimit(), 20);
    EXPECT_FALSE(cancelled.backSpaceOnMiss());
}

TEST(OptionDialogs, SizesAndPlacement) {
    struct Case {
        int size;
        double missScale, keikaScale, point;
    };
    // Sizes 1 and 3 share the base scale and font point 9, size 2 is larger and size 4 smaller,
    // with separate factors for each dialog. For example, FrmMiss at size 2 is ui::px(4545 ×
    // 1.141) by ui::px(2625 × 1.141).
    for (const Case& c :
         {Case{3, 1.0, 1.0, 9}, Case{1, 1.0, 1.0, 9}, Case{2, 1.141, 1.138, 10}, Case{4, 0.933, 0.925, 8}}) {
        SCOPED_TRACE(c.size);
        FrmMiss miss(49, false, c.size, nullptr);
        EXPECT_EQ(miss.size(), QSize(ui::px(4545 * c.missScale), ui::px(2625 * c.missScale)));
        EXPECT_EQ(miss.Check1->font().pointSizeF(), c.point);
        FrmKeikaTime keika({0, 0, 0}, c.size, nullptr);
        EXPECT_EQ(keika.size(), QSize(ui::px(3600 * c.keikaScale), ui::px(3390 * c.keikaScale)));
        EXPECT_EQ(keika.Option2[1]->font().pointSizeF(), c.point);
    }
    FrmMiss miss(49, false, 3, nullptr);
    // Given a 700×400 rectangle at (100, 200), both dialogs land at (407, 250), which is 307 right
    // of and 50 below its top-left corner.
    miss.placeNextTo(QRect(100, 200, 700, 400));
    EXPECT_EQ(miss.pos(), QPoint(100 + 307, 200 + 50));
    FrmKeikaTime keika({0, 0, 0}, 3, nullptr);
    keika.placeNextTo(QRect(100, 200, 700, 400));
    EXPECT_EQ(keika.pos(), QPoint(100 + 307, 200 + 50));
}

TEST(FrmKeikaTime, ShowsAndReturnsTheThreeSlots) {
    FrmKeikaTime dialog({0, 7, 1}, 3, nullptr);  // anything but 0 hides
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("経過タイム等表示設定"));
    EXPECT_TRUE(dialog.Option1[0]->isChecked());
    // Start slot 7 checks the second button of its frame, just as 1 does.
    EXPECT_TRUE(dialog.Option2[1]->isChecked());
    EXPECT_TRUE(dialog.Option3[1]->isChecked());
    EXPECT_EQ(dialog.Frame2->title(), QStringLiteral("経過ラップタイム"));
    EXPECT_EQ(dialog.Option3[1]->text(), QStringLiteral("表示しない"));
    dialog.show();
    QTest::mouseClick(dialog.Option1[1], Qt::LeftButton);
    QTest::mouseClick(dialog.Option3[0], Qt::LeftButton);
    // Each frame is its own exclusive group, so clicks in frames 1 and 3 leave frame 2's choice in
    // place.
    EXPECT_TRUE(dialog.Option2[1]->isChecked());  // frames keep their own choice
    QTest::keyClick(dialog.Option3[0], Qt::Key_Enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Each slot is the index of the checked button in its frame. The middle slot therefore returns
    // 1, not the 7 it started with.
    EXPECT_EQ(dialog.slotValues(), (std::array<int, 3>{1, 1, 0}));

    FrmKeikaTime cancelled({0, 7, 1}, 3, nullptr);
    cancelled.show();
    QTest::mouseClick(cancelled.Option1[1], Qt::LeftButton);
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // On Esc the start values come back untouched, including the 7.
    EXPECT_EQ(cancelled.slotValues(), (std::array<int, 3>{0, 7, 1}));
}

}  // namespace
}  // namespace kf
