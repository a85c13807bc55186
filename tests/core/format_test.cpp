/*
 * Pins the number and text masks. A digit mask rounds halves away from zero, judged on the decimal
 * the user sees, while roundToWhole rounds halves to even and saturates at the int64 limits. The
 * table cases run one by one through NumberMask, and each failure names the value and the mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/format.h"

namespace kf {
namespace {

struct MaskCase {
    double value;
    const char* mask;
    const char* shown;
};

class NumberMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberMask, Formats) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, c.mask), c.shown) << c.value << " with " << c.mask;
}

// In a mask, 0 forces a digit and # shows one only when needed. So 0 with # gives an empty string,
// 5 with #00.0 gives 05.0, 9.9996 with #0.000 carries to 10.000, and -0.0001 with 0.00 rounds to
// zero and drops its sign.
INSTANTIATE_TEST_SUITE_P(Table, NumberMask,
                         ::testing::Values(MaskCase{12.3456, "#0.000", "12.346"}, MaskCase{0.5, "#0.000", "0.500"},
                                           MaskCase{0.5, "#.000", ".500"}, MaskCase{1.5, "#.000", "1.500"},
                                           MaskCase{0.0, "#.000", ".000"}, MaskCase{7, "00", "07"},
                                           MaskCase{123, "00", "123"}, MaskCase{0, "#", ""}, MaskCase{0, "0", "0"},
                                           MaskCase{2.5, "0", "3"}, MaskCase{3.5, "0", "4"}, MaskCase{-2.5, "0", "-3"},
                                           MaskCase{80.05, "#0.0", "80.1"}, MaskCase{999.9, "##0.0", "999.9"},
                                           MaskCase{1.25, "0.0", "1.3"}, MaskCase{9.9996, "#0.000", "10.000"},
                                           MaskCase{-0.0001, "0.00", "0.00"}, MaskCase{-12.5, "##0.0", "-12.5"},
                                           MaskCase{5, "#00.0", "05.0"}, MaskCase{1e20, "0", "100000000000000000000"}));

TEST(NumberMask, HalvesAreTakenFromTheDecimalTheUserSees) {
    // 2.675f is 2.67499995… in binary and 80.05 is 80.0499999…; both are
    // halves to the user and round away from zero.
    EXPECT_EQ(formatNumber(2.675f, "0.00"), "2.68");
    EXPECT_EQ(formatNumber(0.05f, "0.0"), "0.1");
    EXPECT_EQ(formatNumber(2.674f, "0.00"), "2.67");
    EXPECT_EQ(formatNumber(12.345f, "#0.00"), "12.35");
    EXPECT_EQ(formatNumber(7, "00"), "07");
    EXPECT_EQ(formatNumber(std::uint32_t{42}, "000"), "042");  // integers of any width
    // 12000 / 25.5 is 470.588…, so one decimal gives 470.6 even after passing through float.
    EXPECT_EQ(formatNumber(static_cast<float>(12000.0 / 25.5), "##0.0"), "470.6");
}

TEST(NumberMask, ValuesNoMaskCanShowGiveDefinedText) {
    EXPECT_EQ(formatNumber(std::nan(""), "#0.000"), "NaN");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), "0"), "Inf");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "0"), "-Inf");
    // The largest double has 309 digits before the point. With the point and three decimals, the
    // text is 313 characters long.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::max(), "#0.000").size(), 313u);
}

TEST(TextMask, RightAlignsWithoutCutting) {
    EXPECT_EQ(formatText("7", "@@@"), "  7");
    EXPECT_EQ(formatText("1234", "@@@"), "1234");
    // Width counts characters, not UTF-8 bytes: the two characters take six bytes yet still get
    // two spaces to reach 4.
    EXPECT_EQ(alignRight("あい", 4), "  あい");
    EXPECT_EQ(alignRight("", 2), "  ");
}

TEST(WholeNumber, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundToWhole(0.5), 0);
    EXPECT_EQ(roundToWhole(1.5), 2);
    EXPECT_EQ(roundToWhole(2.5), 2);
    EXPECT_EQ(roundToWhole(-2.5), -2);
    EXPECT_EQ(roundToWhole(2.5000001), 3);
    EXPECT_EQ(roundToWhole(std::nan("")), 0);
    // NaN becomes 0, and a value past the int64 range saturates to its maximum.
    EXPECT_EQ(roundToWhole(1e300), std::numeric_limits<std::int64_t>::max());
}

TEST(RoundShown, MatchesTheMask) {
    EXPECT_DOUBLE_EQ(roundShown(12.3456, 3), 12.346);
    // -0.25 at one decimal is a half, so it goes away from zero to -0.3, unlike roundToWhole's
    // even rule.
    EXPECT_DOUBLE_EQ(roundShown(-0.25, 1), -0.3);
}

}  // namespace
}  // namespace kf
