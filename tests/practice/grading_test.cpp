/*
 * Checks how practice results are graded into level codes with a display font. GradeTime turns a
 * mode and a time in seconds into a level, using strict upper bounds per mode. GradePoints turns a
 * score into a level, using strict lower bounds. levelTimeBound and levelPointsBound give those
 * bounds back for a level, and levelRank orders codes from best to worst. Expected bounds are
 * rebuilt independently here, from kTimeTable and from a stepped points scale. Each bound is tried
 * just inside and exactly at its value, along with zero, negative, NaN and infinite inputs.
 */
#include "practice/grading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kf {
namespace {

// Expected fonts: two-character codes come with kGothic, while one-character codes and "-" come
// with kPGothic, as the font check in the bound loop states.
const std::string_view kGothic = "ＭＳ ゴシック";
const std::string_view kPGothic = "ＭＳ Ｐゴシック";

// The time tables as written down for the product: level, then the bound in
// letters only, mixed case, all keys, digits (0: level not used by the mode).
struct Row {
    const char* level;
    double letters, mixed, all, digits;
};
// Rows run from the best level to the worst, and each column rises down the table. For example, in
// mixed case R5 is the first row with a nonzero bound (6), so any time under 6 s grades R5, as the
// 3.0 s case below expects.
const Row kTimeTable[] = {
    {"V6", 0, 0, 6, 0},         {"V5", 0, 0, 7, 0},        {"V4", 0, 0, 8, 0},         {"V3", 0, 0, 9, 0},
    {"V2", 0, 0, 10, 0},        {"V1", 0, 0, 11, 0},       {"R9", 0, 0, 12, 0},        {"R8", 0, 0, 13, 0},
    {"R7", 0, 0, 14, 0},        {"R6", 0, 0, 15, 0},       {"R5", 0, 6, 16, 0},        {"R4", 0, 7, 17, 0},
    {"R3", 0, 8, 18, 0},        {"R2", 0, 9, 19, 0},       {"R1", 0, 10, 20, 0},       {"M9", 6, 11, 21, 4},
    {"M8", 7, 12, 22, 5},       {"M7", 8, 13, 23, 6},      {"M6", 9, 14, 24, 7},       {"M5", 10, 15, 25, 8},
    {"M4", 11, 16, 26, 9},      {"M3", 12, 17, 27, 10},    {"M2", 13, 18, 28, 11},     {"M1", 14, 19, 29, 12},
    {"ZZ", 15, 20, 30, 13},     {"ZX", 16, 21, 31, 14},    {"ZS", 17, 22, 32, 15},     {"ZA", 18, 23, 33, 16},
    {"ZB", 19, 24, 34, 17},     {"ZC", 20, 25, 35, 18},    {"ZD", 21, 26, 36, 19},     {"ZE", 22, 27, 37, 20},
    {"ZF", 23, 28, 38, 21},     {"ZG", 24, 29, 39, 22},    {"ZH", 25, 30, 40, 23},     {"ZI", 26, 31, 41, 24},
    {"ZJ", 27, 32, 42, 25},     {"XX", 28, 33, 43, 26},    {"XS", 29, 34, 44, 27},     {"XA", 30, 35, 45, 28},
    {"XB", 31, 36, 46, 29},     {"XC", 32, 37, 47, 30},    {"XD", 33, 38, 48, 31},     {"XE", 34, 39, 49, 32},
    {"XF", 35, 40, 50, 33},     {"XG", 36, 41, 51, 34},    {"XH", 37, 42, 52, 35},     {"XI", 38, 43, 53, 36},
    {"XJ", 39, 44, 54, 37},     {"SS", 40, 45, 55, 38},    {"SA", 41, 46.5, 56.5, 39}, {"SB", 42, 48, 58, 40},
    {"SC", 43, 49.5, 59.5, 41}, {"SD", 44, 51, 61, 42},    {"SE", 45, 52.5, 62.5, 43}, {"SF", 46, 54, 64, 44},
    {"SG", 47, 55.5, 65.5, 45}, {"SH", 48, 57, 67, 46},    {"SI", 49, 58.5, 68.5, 47}, {"SJ", 50, 60, 70, 48},
    {"A", 52, 64, 74, 50},      {"B", 55, 70, 80, 53},     {"C", 59, 78, 88, 57},      {"D", 64, 88, 98, 62},
    {"E", 70, 100, 110, 68},    {"F", 77, 114, 124, 75},   {"G", 85, 130, 140, 83},    {"H", 94, 148, 158, 92},
    {"I", 104, 168, 178, 102},  {"J", 115, 190, 200, 113},
};

// Picks the column for a mode. The trailing return 0 is only reached for a value outside the four
// enumerators, and 0 means the level is not used.
double boundIn(const Row& row, PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return row.letters;
    case PracticeMode::MixedCase: return row.mixed;
    case PracticeMode::AllKeys: return row.all;
    case PracticeMode::Digits: return row.digits;
    }
    return 0;
}

// Just below each bound the level is reached, at the bound the next one is
// given; the font goes with the length of the code.
TEST(GradeTime, EveryBoundOfEveryMode) {
    // For each mode, keeps the rows with a positive bound in table order, giving that mode's
    // levels from best to worst.
    for (PracticeMode mode : kAllModes) {
        std::vector<const Row*> used;
        for (const Row& row : kTimeTable)
            if (boundIn(row, mode) > 0) used.push_back(&row);
        ASSERT_FALSE(used.empty());
        // The best level of each mode must come first: M9 for letters only and digits, R5 for
        // mixed case, V6 for all keys.
        EXPECT_EQ(firstLevel(mode), used.front()->level);
        for (std::size_t i = 0; i < used.size(); ++i) {
            const double bound = boundIn(*used[i], mode);
            const std::string_view below = used[i]->level;
            // Past the last level (J) nothing is left, so a time at J's bound must grade "-".
            const std::string_view at = i + 1 < used.size() ? used[i + 1]->level : "-";
            // nextafter(bound, 0.0) is the largest double under the bound, so the bound must be
            // strict. In letters only, M9's bound is 6: a time just under 6 grades M9, and exactly
            // 6 grades M8.
            const LevelGrade justBelow = GradeTime(mode, std::nextafter(bound, 0.0));
            EXPECT_EQ(justBelow.code, below) << "mode " << modeNumber(mode) << " below " << bound;
            EXPECT_EQ(justBelow.font, below.size() == 2 ? kGothic : kPGothic);
            EXPECT_EQ(GradeTime(mode, bound).code, at) << "mode " << modeNumber(mode) << " at " << bound;
            EXPECT_EQ(levelTimeBound(mode, below), bound);
        }
        // Zero lies under every positive bound, so it must get the mode's best level.
        EXPECT_EQ(GradeTime(mode, 0.0).code, used.front()->level);
        EXPECT_EQ(levelTimeBound(mode, "-"), std::nullopt);
    }
    // R1 has 0 in the letters column, so letters only gives it no bound, and an unknown code gets
    // none either.
    EXPECT_EQ(levelTimeBound(PracticeMode::LettersOnly, "R1"), std::nullopt);
    EXPECT_EQ(levelTimeBound(PracticeMode::LettersOnly, "nonsense"), std::nullopt);
}

TEST(GradeTime, TypicalTimesAndTheirFonts) {
    struct Case {
        PracticeMode mode;
        float seconds;  // graded as callers pass it: a Single
        const char* code;
        std::string_view font;
    };
    const auto L = PracticeMode::LettersOnly, M = PracticeMode::MixedCase, A = PracticeMode::AllKeys,
               D = PracticeMode::Digits;
    // The last case, a negative time, is under the first bound and grades M9. A time at or over
    // 115 s in letters only (J's bound) has no level.
    const Case cases[] = {
        {L, 5.999f, "M9", kGothic},   {L, 6.0f, "M8", kGothic},     {L, 49.999f, "SJ", kGothic},
        {L, 50.0f, "A", kPGothic},    {L, 114.999f, "J", kPGothic}, {L, 115.0f, "-", kPGothic},
        {M, 46.4f, "SA", kGothic},    {M, 46.5f, "SB", kGothic},    {M, 59.999f, "SJ", kGothic},
        {M, 60.0f, "A", kPGothic},    {M, 3.0f, "R5", kGothic},     {A, 5.0f, "V6", kGothic},
        {A, 199.999f, "J", kPGothic}, {A, 200.0f, "-", kPGothic},   {A, 999.9f, "-", kPGothic},
        {D, 3.5f, "M9", kGothic},     {D, 47.999f, "SJ", kGothic},  {D, 48.0f, "A", kPGothic},
        {L, -1.0f, "M9", kGothic},
    };
    for (const Case& c : cases) {
        const LevelGrade g = GradeTime(c.mode, c.seconds);
        EXPECT_EQ(g.code, c.code) << "mode " << modeNumber(c.mode) << " " << c.seconds;
        EXPECT_EQ(g.font, c.font) << "mode " << modeNumber(c.mode) << " " << c.seconds;
    }
}

TEST(GradeTime, NotANumberOrInfinityHasNoLevel) {
    for (PracticeMode mode : kAllModes) {
        // NaN must give "-" with kPGothic in every mode. Positive infinity must give "-", and
        // negative infinity the best level.
        EXPECT_EQ(GradeTime(mode, std::numeric_limits<double>::quiet_NaN()), (LevelGrade{"-", kPGothic}));
        EXPECT_EQ(GradeTime(mode, std::numeric_limits<double>::infinity()).code, "-");
        EXPECT_EQ(GradeTime(mode, -std::numeric_limits<double>::infinity()).code, firstLevel(mode));
    }
}

// Points grade the other way round: a score above a level's bound earns it, and a score exactly at
// the bound falls to the next level.
TEST(GradePoints, EveryBoundIsStrict) {
    struct Bound {
        const char* level;
        double bound;
    };
    std::vector<Bound> bounds;
    const char* stepped[] = {"M5", "M4", "M3", "M2", "M1", "ZZ", "ZX", "ZS", "ZA", "ZB", "ZC", "ZD", "ZE", "ZF",
                             "ZG", "ZH", "ZI", "ZJ", "XX", "XS", "XA", "XB", "XC", "XD", "XE", "XF", "XG", "XH",
                             "XI", "XJ", "SS", "SA", "SB", "SC", "SD", "SE", "SF", "SG", "SH", "SI", "SJ"};
    // The stepped levels M5 to SJ start at 1300000 and drop by 10000 each. Of the 41 codes, SJ is
    // index 40 and gets 1300000 − 40·10000 = 900000, which the assertion below checks.
    double b = 1300000;
    for (const char* level : stepped) {
        bounds.push_back({level, b});
        b -= 10000;
    }
    // Below SJ the gaps widen from 20000 to 110000, ending with J at 250000.
    const Bound letters[] = {{"A", 880000}, {"B", 850000}, {"C", 810000}, {"D", 760000}, {"E", 700000},
                             {"F", 630000}, {"G", 550000}, {"H", 460000}, {"I", 360000}, {"J", 250000}};
    bounds.insert(bounds.end(), std::begin(letters), std::end(letters));
    ASSERT_EQ(bounds[40].bound, 900000);  // SJ

    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const std::string_view above = bounds[i].level;
        const std::string_view at = i + 1 < bounds.size() ? bounds[i + 1].level : "-";
        // Half a point over the bound is enough to earn the level.
        EXPECT_EQ(GradePoints(bounds[i].bound + 0.5).code, above);
        EXPECT_EQ(GradePoints(bounds[i].bound).code, at) << bounds[i].bound;
        EXPECT_EQ(levelPointsBound(above), bounds[i].bound);
    }
    // 1300000 is exactly M5's bound, so it gets M4. Any higher score, even 99999999, stays at M5,
    // the top of the points scale.
    EXPECT_EQ(GradePoints(1300000), (LevelGrade{"M4", kGothic}));
    EXPECT_EQ(GradePoints(99999999), (LevelGrade{"M5", kGothic}));
    EXPECT_EQ(GradePoints(900000), (LevelGrade{"A", kPGothic}));
    EXPECT_EQ(GradePoints(900000.5), (LevelGrade{"SJ", kGothic}));
    // J's bound is strict as well, so 250000, and any negative score, get no level.
    EXPECT_EQ(GradePoints(250000), (LevelGrade{"-", kPGothic}));
    EXPECT_EQ(GradePoints(-5), (LevelGrade{"-", kPGothic}));
    EXPECT_EQ(GradePoints(std::numeric_limits<double>::quiet_NaN()).code, "-");
    // M6 has no place on the points scale.
    EXPECT_EQ(levelPointsBound("M6"), std::nullopt);
}

// Ranks follow the order of kTimeTable. V6 is 1, M9 the 16th row, ZZ the 25th, SS the 50th and A
// the 61st. "-" is 71, one past the 70 rows.
TEST(LevelCodes, RanksRunFromBestToWorst) {
    EXPECT_EQ(levelRank("V6"), 1);
    EXPECT_EQ(levelRank("M9"), 16);
    EXPECT_EQ(levelRank("ZZ"), 25);
    EXPECT_EQ(levelRank("SS"), 50);
    EXPECT_EQ(levelRank("A"), 61);
    EXPECT_EQ(levelRank("-"), 71);
    EXPECT_EQ(levelRank("Q1"), std::nullopt);
    // Grading never gets better as the time grows.
    for (PracticeMode mode : kAllModes) {
        int last = 0;
        // Steps of 0.25 s up to 260 s go past the largest bound (200 s for J in all keys), so
        // every mode must end at rank 71.
        for (double t = 0; t < 260; t += 0.25) {
            // Dereferenced unchecked: every code GradeTime returns must have a rank.
            const int rank = *levelRank(GradeTime(mode, t).code);
            ASSERT_GE(rank, last) << t;
            last = rank;
        }
        EXPECT_EQ(last, 71);
    }
}

}  // namespace
}  // namespace kf
