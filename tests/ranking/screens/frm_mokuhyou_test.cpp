/*
 * Drives the target-setting dialog, built from a practice mode, letter case, current target and
 * pace, best time, dot size and screen size. The best time decides which level entries the combo
 * lists and which best-based target options are enabled. Choosing an option and accepting fills
 * choice() with a target, its label, pace values and dot size. Those results, passed to a new
 * dialog, restore its selection, and a cancelled dialog keeps returning what it was given. Size
 * and position follow the screen size and placeOver.
 */
#include "ranking/screens/frm_mokuhyou.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ui/qt_bridge.h"

namespace kf {
namespace {

using M = PracticeMode;

// Collects the item texts in order, so a whole combo list can be compared at once.
QStringList comboItems(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

TEST(frmMokuhyou, WithoutARecordOnlyAToJAndNoBestOptions) {
    // A best of 999.9 counts as no record.
    FrmMokuhyou dialog(M::AllKeys, LetterCase::Capitals, Target{}, PaceValues{}, 999.9f, 0, 3, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("目標設定　 〔 すべてのキー 〕"));
    EXPECT_EQ(comboItems(dialog.levelChoice), QStringList({" Lv-Ａ", " Lv-Ｂ", " Lv-Ｃ", " Lv-Ｄ", " Lv-Ｅ", " Lv-Ｆ",
                                                      " Lv-Ｇ", " Lv-Ｈ", " Lv-Ｉ", " Lv-Ｊ"}));
    EXPECT_TRUE(dialog.targetOptions[0]->isChecked());
    EXPECT_TRUE(dialog.targetOptions[1]->isEnabled());
    // Options 2 to 5 need a best time, so all stay disabled here.
    for (int i = 2; i < 6; ++i) EXPECT_FALSE(dialog.targetOptions[i]->isEnabled()) << i;
    // The level combo and its note follow option 1, which is not chosen yet.
    EXPECT_FALSE(dialog.levelChoice->isEnabled());
    EXPECT_FALSE(dialog.levelLimitNote->isEnabled());
    EXPECT_EQ(dialog.dotSizeChoice->currentText(), " 3 pixel");  // dot size 0 reads as 3
    EXPECT_EQ(dialog.dotSizeChoice->count(), 5);
}

TEST(frmMokuhyou, LevelListFollowsTheBest) {
    // For mixed case the first level item changes exactly at 17.0 s: 16.999 starts at M4, 17.0 at
    // M3.
    FrmMokuhyou landS(M::MixedCase, LetterCase::Capitals, Target{}, PaceValues{}, 16.999f, 3, 3, nullptr);
    EXPECT_EQ(landS.levelChoice->itemText(0), " Lv-M4");
    EXPECT_EQ(landS.levelChoice->currentIndex(), 0);
    FrmMokuhyou landS17(M::MixedCase, LetterCase::Capitals, Target{}, PaceValues{}, 17.0f, 3, 3, nullptr);
    EXPECT_EQ(landS17.levelChoice->itemText(0), " Lv-M3");
    FrmMokuhyou all(M::AllKeys, LetterCase::Capitals, Target{}, PaceValues{}, 21.5f, 3, 3, nullptr);
    // A best of 21.5 s in all keys lists 55 levels, from M9 down to J, and makes best-based option
    // 2 available.
    EXPECT_EQ(all.levelChoice->count(), 55);
    EXPECT_EQ(all.levelChoice->itemText(0), " Lv-M9");
    EXPECT_EQ(all.levelChoice->itemText(54), " Lv-Ｊ");
    EXPECT_TRUE(all.targetOptions[2]->isEnabled());
}

TEST(frmMokuhyou, ChoosingALevelAndReopeningShowsIt) {
    FrmMokuhyou dialog(M::LettersOnly, LetterCase::Small, Target{}, PaceValues{}, 11.5f, 3, 3, nullptr);
    EXPECT_EQ(dialog.levelChoice->itemText(0), " Lv-M4");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("目標設定　〔 小文字のみ 〕"));
    dialog.show();
    QTest::mouseClick(dialog.targetOptions[1], Qt::LeftButton);
    EXPECT_TRUE(dialog.levelChoice->isEnabled());
    EXPECT_TRUE(dialog.levelLimitNote->isEnabled());
    ASSERT_EQ(dialog.levelChoice->findText(" Lv-M3"), 1);
    dialog.levelChoice->setCurrentIndex(1);
    // Index 4 shows as 5 pixel, so index i is i + 1 pixel.
    dialog.dotSizeChoice->setCurrentIndex(4);
    QTest::keyClick(dialog.levelChoice, Qt::Key_Return);  // Enter on the list means OK
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto& r = dialog.choice();
    // The stored target is the target time divided by five: 12.0 s gives 2.4.
    EXPECT_EQ(r.target, (Target{2.4f, TargetKind::Level}));
    EXPECT_EQ(r.label, (TargetLabel{"目標 -- M3", " 12.0秒未満 "}));
    EXPECT_EQ(r.pace, (PaceValues{2.4f, 2.6f, 2.8f}));
    EXPECT_EQ(r.dotSize, 5);

    // Passing back the result's target, pace and dot size restores option 1, the M3 entry and 5
    // pixel.
    FrmMokuhyou again(M::LettersOnly, LetterCase::Small, r.target, r.pace, 11.5f, r.dotSize, 3, nullptr);
    EXPECT_TRUE(again.targetOptions[1]->isChecked());
    EXPECT_EQ(again.levelChoice->currentText(), " Lv-M3");
    EXPECT_EQ(again.dotSizeChoice->currentText(), " 5 pixel");
}

TEST(frmMokuhyou, BestMinusTwoSecondsAndCancel) {
    FrmMokuhyou dialog(M::MixedCase, LetterCase::Capitals, Target{}, PaceValues{}, 30.0f, 3, 3, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.targetOptions[5], Qt::LeftButton);
    EXPECT_FALSE(dialog.levelChoice->isEnabled());
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    const auto& r = dialog.choice();
    // A best of 30.0 minus 2.0 gives 28.0, stored as 5.6 (28 / 5), while the label shows 27.999.
    EXPECT_EQ(r.target, (Target{5.6f, TargetKind::BestMinus20}));
    EXPECT_EQ(r.label, (TargetLabel{"目標 - ベスト(-) 2.0秒", " 27.999秒 "}));
    EXPECT_EQ(r.pace, (PaceValues{5.6f, 6.35f, 7.1f}));

    // Computed in double and cast, so it compares equal to the float the dialog holds for 16.0 s.
    const Target current{static_cast<float>(16.0 / 5.0), TargetKind::Level};
    FrmMokuhyou cancelled(M::MixedCase, LetterCase::Capitals, current, PaceValues{3.2f, 3.4f, 3.6f}, 30.0f, 2, 3,
                          nullptr);
    cancelled.show();
    // The option is changed and then Escape rejects, so choice() still returns the given target
    // and dot size 2.
    QTest::mouseClick(cancelled.targetOptions[0], Qt::LeftButton);
    QTest::keyClick(cancelled.targetOptions[0], Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.choice().target, current);
    EXPECT_EQ(cancelled.choice().dotSize, 2);
}

TEST(frmMokuhyou, NoTargetClearsTheLabel) {
    const Target current{5.0f, TargetKind::Best};
    FrmMokuhyou dialog(M::AllKeys, LetterCase::Capitals, current, PaceValues{5, 5.75f, 6.5f}, 25.0f, 3, 3, nullptr);
    // A current target of kind Best checks option 2.
    EXPECT_TRUE(dialog.targetOptions[2]->isChecked());
    dialog.show();
    QTest::mouseClick(dialog.targetOptions[0], Qt::LeftButton);
    // Return on the dialog accepts; option 0 then gives an empty target and an empty label.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.choice().target, Target{});
    EXPECT_EQ(dialog.choice().label, TargetLabel{});
}

TEST(frmMokuhyou, SizeAndPlace) {
    // Each screen size scales the 5160 × 4380 size through ui::px and sets the options' point
    // size.
    for (auto [size, scale, point] : {std::tuple{3, 1.0, 9.0}, std::tuple{2, 1.138, 10.0}, std::tuple{4, 0.925, 8.0}}) {
        FrmMokuhyou dialog(M::Digits, LetterCase::Capitals, Target{}, PaceValues{}, 0.0f, 3, size, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("目標設定　〔 数字 〕"));
        EXPECT_EQ(dialog.size(), QSize(ui::px(5160 * scale), ui::px(4380 * scale)));
        EXPECT_EQ(dialog.targetOptions[3]->font().pointSizeF(), point);
    }
    FrmMokuhyou dialog(M::Digits, LetterCase::Capitals, Target{}, PaceValues{}, 0.0f, 3, 3, nullptr);
    // placeOver centres the dialog horizontally on the rectangle and puts its top 50 below the
    // rectangle's top.
    dialog.placeOver(QRect(100, 200, 656, 400));
    EXPECT_EQ(dialog.pos().y(), 250);
    EXPECT_EQ(dialog.frameGeometry().center().x(), QRect(100, 200, 656, 400).center().x());
}

}  // namespace
}  // namespace kf
