/*
 * Checks the on-screen key guide. KeyGuide maps a drill cell and keyboard kind to the key index to
 * light plus the Shift key to hold, or kNoKey. keyCaption and keyColour give each key's caption
 * and finger colour. KeyGuideLayout places every key as a twips rectangle for each screen size.
 * KeyGuideLights holds the set of lit keys: a run refreshes it at each position and adds to it on
 * a miss. The lights tests share one drill whose first four cells are a capital, a
 * keyboard-dependent symbol, the doubled ampersand and a small letter.
 */
#include "practice/key_guide.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace kf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One expected mapping: the cell text, the key index to light and the Shift to hold, with kNoKey
// meaning none.
struct MapCase {
    const char* cell;
    int key;
    int shift;
};

TEST(KeyGuideMap, EveryKindOfDrillCharacter) {
    // As these cases show, key indices run 0 to 12 along the number row, 13 to 24 along the upper
    // row, 25 to 36 along the home row and 37 to 47 along the lower row. The full-width "＿" cell
    // stands for the space bar, and "&&" is the cell for the ampersand.
    const MapCase cases[] = {
        // Capitals take the Shift of the other hand.
        {"A", 25, kRightShiftKey},
        {"G", 29, kRightShiftKey},
        {"Q", 13, kRightShiftKey},
        {"T", 17, kRightShiftKey},
        {"V", 40, kRightShiftKey},
        {"W", 14, kRightShiftKey},
        {"X", 38, kRightShiftKey},
        {"Z", 37, kRightShiftKey},
        {"B", 41, kRightShiftKey},
        {"H", 30, kLeftShiftKey},
        {"P", 22, kLeftShiftKey},
        {"U", 19, kLeftShiftKey},
        {"Y", 18, kLeftShiftKey},
        {"M", 43, kLeftShiftKey},
        {"N", 42, kLeftShiftKey},
        {"a", 25, kNoKey},
        {"u", 19, kNoKey},
        {"m", 43, kNoKey},
        {"1", 0, kNoKey},
        {"9", 8, kNoKey},
        {"0", 9, kNoKey},
        {"!", 0, kRightShiftKey},
        {"\"", 1, kRightShiftKey},
        {"%", 4, kRightShiftKey},
        {"&&", 5, kLeftShiftKey},
        {"'", 6, kLeftShiftKey},
        {")", 8, kLeftShiftKey},
        {"-", 10, kNoKey},
        {"^", 11, kNoKey},
        {"\\", 12, kNoKey},
        {"=", 10, kLeftShiftKey},
        {"|", 12, kLeftShiftKey},
        {"@", 23, kNoKey},
        {"[", 24, kNoKey},
        {"{", 24, kLeftShiftKey},
        {";", 34, kNoKey},
        {":", 35, kNoKey},
        {"]", 36, kNoKey},
        {"+", 34, kLeftShiftKey},
        {"*", 35, kLeftShiftKey},
        {"}", 36, kLeftShiftKey},
        {",", 44, kNoKey},
        {".", 45, kNoKey},
        {"/", 46, kNoKey},
        {"<", 44, kLeftShiftKey},
        {">", 45, kLeftShiftKey},
        {"?", 46, kLeftShiftKey},
        {"_", 47, kLeftShiftKey},
        {"＿", kSpaceBarKey, kNoKey},
        // Not drill characters: nothing to light.
        {"", kNoKey, kNoKey},
        {"AB", kNoKey, kNoKey},
        {" ", kNoKey, kNoKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // All cases use the DosV keyboard; the next test shows that only ~ and ` differ on Pc98.
        EXPECT_EQ(KeyGuide(c.cell, KeyboardKind::DosV), (GuideKey{c.key, c.shift}));
    }
}

TEST(KeyGuideMap, TildeAndBackQuoteSwapWithTheKeyboard) {
    EXPECT_EQ(KeyGuide("~", KeyboardKind::DosV), (GuideKey{11, kLeftShiftKey}));
    // ~ and ` trade places between the two keyboards: key 11 on one, key 23 on the other, each
    // with left Shift.
    EXPECT_EQ(KeyGuide("~", KeyboardKind::Pc98), (GuideKey{23, kLeftShiftKey}));
    EXPECT_EQ(KeyGuide("`", KeyboardKind::DosV), (GuideKey{23, kLeftShiftKey}));
    EXPECT_EQ(KeyGuide("`", KeyboardKind::Pc98), (GuideKey{11, kLeftShiftKey}));
    // Everything else is the same on both keyboards.
    EXPECT_EQ(KeyGuide("@", KeyboardKind::Pc98), (GuideKey{23, kNoKey}));
    // A setting of 0 selects DosV and -1 selects Pc98.
    EXPECT_EQ(keyboardKindFromSetting(0), KeyboardKind::DosV);
    EXPECT_EQ(keyboardKindFromSetting(-1), KeyboardKind::Pc98);
}

TEST(KeyGuideMap, EveryLetterReachesItsCaptionedKey) {
    // Each capital's key must carry that capital as its caption. c + 32 is the ASCII small letter,
    // which must light the same key.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const int key = KeyGuide(std::string(1, c), KeyboardKind::DosV).key;
        EXPECT_EQ(keyCaption(key), std::string(1, c));
        EXPECT_EQ(KeyGuide(std::string(1, static_cast<char>(c + 32)), KeyboardKind::DosV).key, key);
    }
}

TEST(KeyGuideKeys, CaptionsAndFingerColours) {
    EXPECT_EQ(keyCaption(12), "\\");
    EXPECT_EQ(keyCaption(23), "@");
    // Key 47 has an empty caption, and the BackSpace key's caption is "BS".
    EXPECT_EQ(keyCaption(47), "");
    EXPECT_EQ(keyCaption(kBackSpaceKey), "BS");
    // Colours are Bgr values grouped by finger. Every ordinary key 0 to 47 has one, BackSpace is
    // white, and both Shifts and the space bar have none.
    EXPECT_EQ(keyColour(0), Bgr{0xBAF0F3});
    EXPECT_EQ(keyColour(29), Bgr{0xD3BA89});
    EXPECT_EQ(keyColour(31), Bgr{0xF4AEDE});
    EXPECT_EQ(keyColour(47), Bgr{0xCEADFC});
    EXPECT_EQ(keyColour(kBackSpaceKey), Bgr{0xFFFFFF});
    for (int k : {kLeftShiftKey, kRightShiftKey, kSpaceBarKey}) EXPECT_FALSE(keyColour(k).has_value());
    for (int k = 0; k < 48; ++k) EXPECT_TRUE(keyColour(k).has_value()) << k;
}

TEST(KeyGuideLayout, RowsAndModifiersAtEachSize) {
    // Medium is the design size: keys 255 twips square on a 300 twips pitch. Key 0 is at 240 and
    // key 12 at 240 + 12·300 = 3840. Rows sit 300 twips apart (tops 120, 420, 720, 1020) with the
    // space bar at 1320. Largest matches Medium for key 30.
    const GuideLayout design = KeyGuideLayout(ScreenSize::Medium);
    EXPECT_EQ(design.keys[0], (TwipsRect{240, 120, 255, 255}));
    EXPECT_EQ(design.keys[12], (TwipsRect{3840, 120, 255, 255}));
    EXPECT_EQ(design.keys[24], (TwipsRect{3660, 420, 255, 255}));
    EXPECT_EQ(design.keys[25], (TwipsRect{480, 720, 255, 255}));
    EXPECT_EQ(design.keys[47], (TwipsRect{3600, 1020, 255, 255}));
    EXPECT_EQ(design.keys[kSpaceBarKey], (TwipsRect{1800, 1320, 855, 255}));
    EXPECT_EQ(design.innerWidth, 4635);
    EXPECT_EQ(design.innerHeight, 1665);
    EXPECT_EQ(KeyGuideLayout(ScreenSize::Largest).keys[30], design.keys[30]);

    const GuideLayout large = KeyGuideLayout(ScreenSize::Large);
    // Large uses 285-twip keys on a 345 pitch; the lower row starts at 690, so key 40, three keys
    // in, sits at 690 + 3·345. The window is 1.143 times Medium's width.
    EXPECT_EQ(large.keys[13], (TwipsRect{405, 480, 285, 285}));
    EXPECT_EQ(large.keys[40], (TwipsRect{690 + 3 * 345, 1170, 285, 285}));
    EXPECT_EQ(large.keys[kRightShiftKey], (TwipsRect{4485, 1170, 495, 285}));
    EXPECT_EQ(large.keys[kBackSpaceKey], (TwipsRect{4755, 135, 405, 285}));
    EXPECT_EQ(large.fontSize, 10);
    EXPECT_DOUBLE_EQ(large.innerWidth, 4635 * 1.143);

    const GuideLayout small = KeyGuideLayout(ScreenSize::Small);
    // Small uses 240-twip keys on a 285 pitch and a window 0.94 times Medium's height.
    EXPECT_EQ(small.keys[9], (TwipsRect{225 + 9 * 285, 105, 240, 240}));
    EXPECT_EQ(small.keys[33], (TwipsRect{450 + 8 * 285, 675, 240, 240}));
    EXPECT_EQ(small.keys[kLeftShiftKey], (TwipsRect{105, 960, 405, 240}));
    EXPECT_EQ(small.keys[kSpaceBarKey], (TwipsRect{1665, 1245, 795, 240}));
    EXPECT_EQ(small.fontSize, 8);
    EXPECT_DOUBLE_EQ(small.innerHeight, 1665 * 0.94);

    // Every key lies inside the window at every size.
    for (auto size : {ScreenSize::Medium, ScreenSize::Large, ScreenSize::Small}) {
        const GuideLayout l = KeyGuideLayout(size);
        // Every rectangle is checked, including Shift, space bar and BackSpace, against the scaled
        // inner size.
        for (const auto& r : l.keys) {
            EXPECT_LE(r.left + r.width, l.innerWidth);
            EXPECT_LE(r.top + r.height, l.innerHeight);
        }
    }
}

class KeyGuideLightsTest : public ::testing::Test {
protected:
    // Every cell is "a" except the first four. "H" takes key 30 with left Shift, which the lit
    // lists show as 48. "~" depends on the keyboard, "&&" takes key 5 with Shift, and "b" needs no
    // Shift.
    KeyGuideLightsTest() {
        drill.fill("a");
        drill[0] = "H";
        drill[1] = "~";
        drill[2] = "&&";
        drill[3] = "b";
    }
    Drill drill;
    KeyGuideLights lights;
};

// Letters only lights the key without its Shift. A position of kDrillLength is past the last cell,
// so nothing is lit. The expected lists run in ascending key order.
TEST_F(KeyGuideLightsTest, RefreshLightsTheCellAndItsShiftOutsideLettersOnly) {
    struct Case {
        PracticeMode mode;
        int position;
        KeyboardKind keyboard;
        std::vector<int> lit;
    };
    const Case cases[] = {
        {PracticeMode::MixedCase, 0, KeyboardKind::DosV, {30, 48}},
        {PracticeMode::LettersOnly, 0, KeyboardKind::DosV, {30}},
        {PracticeMode::AllKeys, 1, KeyboardKind::DosV, {11, 48}},
        {PracticeMode::AllKeys, 1, KeyboardKind::Pc98, {23, 48}},
        {PracticeMode::AllKeys, 2, KeyboardKind::DosV, {5, 48}},
        {PracticeMode::MixedCase, 3, KeyboardKind::DosV, {41}},
        {PracticeMode::AllKeys, kDrillLength, KeyboardKind::DosV, {}},  // run complete
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        GuideOptions options;
        options.keyboard = c.keyboard;
        lights.RefreshGuide(c.mode, drill, c.position, options);
        EXPECT_EQ(lights.litKeys(), c.lit);
    }
}

// A refresh at a new position replaces the lit set instead of adding to it, so H's keys go out
// when cell 3 lights.
TEST_F(KeyGuideLightsTest, CorrectKeyMovesTheLightsOn) {
    GuideOptions options;
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 0, options);
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 3, options);  // after the correct keys
    EXPECT_THAT(lights.litKeys(), ElementsAre(41));
    EXPECT_FALSE(lights.isLit(30));
    EXPECT_FALSE(lights.isLit(48));
}

// With missedOnly, a refresh lights nothing and a miss lights the cell's keys. A second miss
// leaves the set as it is, and the next refresh clears it.
TEST_F(KeyGuideLightsTest, MissedOnlyLightsNothingUntilAMissAndKeepsItUntilTheNextRefresh) {
    GuideOptions options;
    options.missedOnly = true;
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 0, options);
    EXPECT_THAT(lights.litKeys(), IsEmpty());
    lights.LightMiss(PracticeMode::MixedCase, drill, 0, options);
    EXPECT_THAT(lights.litKeys(), ElementsAre(30, 48));
    lights.LightMiss(PracticeMode::MixedCase, drill, 0, options);  // a second miss changes nothing
    EXPECT_THAT(lights.litKeys(), ElementsAre(30, 48));
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 1, options);
    EXPECT_THAT(lights.litKeys(), IsEmpty());

    // Letters only never lights Shift, also on a miss.
    lights.LightMiss(PracticeMode::LettersOnly, drill, 0, options);
    EXPECT_THAT(lights.litKeys(), ElementsAre(30));
}

// With backSpaceOnMiss, a miss adds BS to the cell's keys, and a refresh at the same position
// drops BS again.
TEST_F(KeyGuideLightsTest, BackSpaceOnMissLightsBsUntilTheBackSpaceRefreshes) {
    GuideOptions options;
    options.backSpaceOnMiss = true;
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 0, options);
    lights.LightMiss(PracticeMode::MixedCase, drill, 0, options);
    // Guide for every character: the cell's keys stay lit with BS.
    EXPECT_THAT(lights.litKeys(), ElementsAre(30, 48, kBackSpaceKey));
    lights.RefreshGuide(PracticeMode::MixedCase, drill, 0, options);  // BackSpace cleared the miss
    EXPECT_THAT(lights.litKeys(), ElementsAre(30, 48));

    options.missedOnly = true;
    // LightMiss adds to what is lit rather than replacing it: 30 and 48 from the earlier refresh
    // stay next to cell 2's key 5 and BS. ResetGuide empties everything.
    lights.LightMiss(PracticeMode::AllKeys, drill, 2, options);
    EXPECT_THAT(lights.litKeys(), ElementsAre(5, 30, 48, kBackSpaceKey));
    lights.ResetGuide();
    EXPECT_THAT(lights.litKeys(), IsEmpty());
}

// The full guide already shows the cell's keys, so without the BackSpace rule a miss adds nothing.
TEST_F(KeyGuideLightsTest, WithoutBackSpaceRuleAMissWithFullGuideLightsNothingNew) {
    GuideOptions options;
    lights.RefreshGuide(PracticeMode::AllKeys, drill, 1, options);
    lights.LightMiss(PracticeMode::AllKeys, drill, 1, options);
    EXPECT_THAT(lights.litKeys(), ElementsAre(11, 48));
}

}  // namespace
}  // namespace kf
