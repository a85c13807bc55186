/*
 * Tests the overall results. ModePoints maps one mode's best time to points in linear bands, and
 * buildSougouView adds the four modes' points and places the total on the level ladder through
 * levelScale and categoryIndex. bestOfDetails picks a mode's best for a variant from two detail
 * records, and readModeBests reads the records from a data folder. The cases pin exact numbers at
 * band edges, the ladder's thresholds, and the texts shown when a mode has no points.
 */
#include "analysis/overall_points.h"

#include <gtest/gtest.h>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using M = PracticeMode;

TEST(ModePoints, BandsRoundingAndLimits) {
    struct Case {
        M mode;
        double t;
        std::int32_t points;
    } cases[] = {
        {M::LettersOnly, 20.0, 480000},
        {M::MixedCase, 30.0, 230000},
        {M::AllKeys, 35.0, 240000},
        {M::Digits, 25.0, 226000},
        // Band edges meet; inside a band the third is cut by rounding.
        {M::MixedCase, 45.0, 200000},
        {M::MixedCase, 44.999, 200002},
        {M::MixedCase, 50.0, 193333},
        {M::MixedCase, 60.0, 180000},
        {M::AllKeys, 55.0, 200000},
        {M::AllKeys, 70.0, 180000},
        {M::MixedCase, 59.999, 180001},
        {M::AllKeys, 69.999, 180001},
        // Limits: 0 points at the limit, none above it or without a time.
        {M::LettersOnly, 140.0, 0},
        {M::LettersOnly, 150.0, 0},
        {M::Digits, 138.0, 0},
        {M::MixedCase, 240.0, 0},
        {M::AllKeys, 250.0, 0},
        {M::AllKeys, 0.0, 0},
        {M::LettersOnly, 999.9, 0},
    };
    // MixedCase loses 2000 points a second from 30 to 45 s and about 1333.3 from 45 to 60 s. So 50
    // s gives 200000 − 5 × 1333.3 = 193333, and 44.999 s gives 200000 + 0.001 × 2000 = 200002;
    // AllKeys uses the same rates from 35 to 55 to 70 s.
    for (const Case& c : cases) EXPECT_EQ(ModePoints(c.mode, c.t), c.points) << int(c.mode) << " " << c.t;
}

TEST(SougouView, WorkedExampleReachesZF) {
    const std::array<ModeBest, 4> bests = {ModeBest{20.0f, "13.10.01"}, ModeBest{30.0f, "13.10.26"},
                                           ModeBest{35.0f, "13.09.30"}, ModeBest{25.0f, "12.12.31"}};
    // The points 480000 + 230000 + 240000 + 226000 make 1176000, which is 4000 below ZE. The
    // points needed are that gap plus one, 4001.
    const SougouView v = buildSougouView(SougouVariant::Normal, bests);
    EXPECT_EQ(v.caption, "キーフォルン　　総合成績");
    EXPECT_EQ(v.overallPoints, "1176000");
    EXPECT_EQ(v.columns[0].points, "480000");
    EXPECT_EQ(v.columns[3].time, "25.000");
    EXPECT_EQ(v.latestDate, "13.10.26");
    EXPECT_TRUE(v.scaleShown);
    EXPECT_EQ(v.level.code, "ZF");
    EXPECT_EQ(v.scale.higher.code, "ZE");
    EXPECT_EQ(v.scale.lower.code, "ZG");
    EXPECT_EQ(v.pointsNeeded, "4001");
    EXPECT_TRUE(v.scale.rightBox) << "4000 < 5001";
    EXPECT_EQ(v.category, 0) << "Machine";
}

TEST(SougouView, ModeWithoutPointsHidesTheScale) {
    const std::array<ModeBest, 4> bests = {ModeBest{150.0f, "13.10.01"}, ModeBest{30.0f, "13.10.02"},
                                           ModeBest{999.9f, ""}, ModeBest{25.0f, "13.10.03"}};
    // 150 s is past the LettersOnly limit of 140, so that mode shows its time and date but no
    // level or points. The 999.9 s with no date shows dashes. With points missing in a mode the
    // scale is hidden, and only 230000 + 226000 are summed.
    const SougouView v = buildSougouView(SougouVariant::FewMiss, bests);
    EXPECT_EQ(v.frame1, "ミス１％以内総合成績");
    EXPECT_EQ(v.columns[0].time, "150.000");
    EXPECT_EQ(v.columns[0].date, "13.10.01");
    EXPECT_EQ(v.columns[0].level.code, "-");
    EXPECT_EQ(v.columns[0].points, "- ");
    EXPECT_EQ(v.columns[2].time, "- ");
    EXPECT_EQ(v.columns[2].date, "-");
    EXPECT_FALSE(v.scaleShown);
    EXPECT_EQ(v.category, -1);
    EXPECT_EQ(v.message, "総合レベルを表示するには、すべてのモードで記録を出す必要があります。");
    EXPECT_EQ(v.overallPoints, std::to_string(230000 + 226000));
}

TEST(LevelScale, BoundariesOfTheLadder) {
    struct Case {
        std::int64_t points;
        const char *level, *higher, *lower;
        std::int64_t gap, width;
        bool right;
    } cases[] = {
        {900000, "A", "SJ", "B", 0, 20000, true},  // exactly a threshold: the level below it
        {900001, "SJ", "SI", "A", 9999, 10000, false}, {250001, "J", "I", "-", 109999, 110000, false},
        {305000, "J", "I", "-", 55000, 110000, true},  {100000, "-", "J", "-", 150000, 0, false},
        {1299999, "M4", "M5", "M3", 1, 10000, true},
    };
    // A threshold belongs to the level below it: 900000 is A, with a gap of 0 to SJ. J at 250001
    // needs 109999 more to reach I, a band of 110000, and 305000 lies at exactly half and still
    // takes the right box. Below J there is no level and no band.
    for (const Case& c : cases) {
        const LevelScale s = levelScale(c.points);
        EXPECT_EQ(s.level.code, c.level) << c.points;
        EXPECT_EQ(s.higher.code, c.higher) << c.points;
        EXPECT_EQ(s.lower.code, c.lower) << c.points;
        EXPECT_EQ(s.gap, c.gap) << c.points;
        EXPECT_EQ(s.bandWidth, c.width) << c.points;
        EXPECT_EQ(s.rightBox, c.right) << c.points;
    }
    // 1299999 is one point short of M5, and 1300001 is reported as the top.
    EXPECT_TRUE(levelScale(1300001).top);
    // The category drops from 3 to 0 just above 900000, 1000000 and 1100000.
    EXPECT_EQ(categoryIndex(900000), 3);
    EXPECT_EQ(categoryIndex(900001), 2);
    EXPECT_EQ(categoryIndex(1000001), 1);
    EXPECT_EQ(categoryIndex(1100001), 0);
}

TEST(SougouView, ExactlyNinetyThousandPointsIsAmateurAtTheLeftTick) {
    // 4 × 225000: letters only 83.75 s, mixed 32.5 s, all keys 42.5 s, digits 25.5 s.
    const std::array<ModeBest, 4> bests = {ModeBest{83.75f, "a"}, ModeBest{32.5f, "b"}, ModeBest{42.5f, "c"},
                                           ModeBest{25.5f, "d"}};
    const SougouView v = buildSougouView(SougouVariant::Normal, bests);
    ASSERT_EQ(v.overallPoints, "900000");
    EXPECT_EQ(v.level.code, "A");
    EXPECT_EQ(v.pointsNeeded, "1");
    // At SJ's threshold the gap is 0, yet one point is still needed.
    EXPECT_EQ(v.scale.gap, 0);
    EXPECT_EQ(v.category, 3);
}

TEST(SougouView, M5ShowsTheMessageInsteadOfTheScale) {
    const std::array<ModeBest, 4> bests = {ModeBest{5.0f, "a"}, ModeBest{5.0f, "b"}, ModeBest{5.0f, "c"},
                                           ModeBest{5.0f, "d"}};
    // Five seconds in every mode puts the total past M5, where the message takes the place of the
    // scale.
    const SougouView v = buildSougouView(SougouVariant::NoMiss, bests);
    EXPECT_EQ(v.level.code, "M5");
    EXPECT_FALSE(v.scaleShown);
    EXPECT_EQ(v.message, "レベルM5に到達しました！あなたは人間ではありません。");
}

TEST(ModeBest, FewMissVariantPrefersTheStrictlyFasterSlot) {
    DetailRecord few, none;
    few.time = 31.5f;
    few.date = "13.10.01";
    none.time = 31.5f;
    none.date = "13.10.02";
    // With equal times FewMiss keeps the no-miss record, and only a strictly faster few-miss time
    // wins. NoMiss takes the no-miss record even when the other is faster, and an empty no-miss
    // record loses to a real time.
    EXPECT_EQ(bestOfDetails(few, none, SougouVariant::FewMiss).date, "13.10.02") << "equal: slot 12";
    few.time = 31.4f;
    EXPECT_EQ(bestOfDetails(few, none, SougouVariant::FewMiss).date, "13.10.01");
    EXPECT_EQ(bestOfDetails(few, none, SougouVariant::NoMiss).date, "13.10.02");
    none = DetailRecord{};
    EXPECT_EQ(bestOfDetails(few, none, SougouVariant::FewMiss).date, "13.10.01");
    EXPECT_EQ(bestOfDetails(none, none, SougouVariant::NoMiss).time, 0.0f);
    // An empty date is shown as a dash.
    few.date.clear();
    EXPECT_EQ(bestOfDetails(few, none, SougouVariant::FewMiss).date, "-");
}

TEST(ModeBest, ReadingCreatesNoFileAndSurvivesDamage) {
    test::TempDir dir;
    // A top table cut in the middle of slot 0's name and a detail file of garbage.
    ASSERT_TRUE(replaceFile(dir / "TimeAll.log", std::string("\x40\x00"
                                                             "ab",
                                                             4)));
    ASSERT_TRUE(replaceFile(dir / "DtldNum.log", std::string(100, '\xff')));
    // Each variant must turn the damaged files into finite times or dashes, hide the scale, and
    // leave the files it did not find uncreated.
    for (auto variant : {SougouVariant::Normal, SougouVariant::FewMiss, SougouVariant::NoMiss}) {
        const auto bests = readModeBests(dir.path(), variant);
        const SougouView v = buildSougouView(variant, bests);
        for (const auto& c : v.columns) {
            EXPECT_EQ(c.time.find("nan"), std::string::npos);
            EXPECT_EQ(c.time.find("inf"), std::string::npos);
        }
        EXPECT_FALSE(v.scaleShown);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "TimeLorS.log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "DtldLorS.log"));
}

}  // namespace
}  // namespace kf
