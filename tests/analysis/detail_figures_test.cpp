/*
 * Tests computeDetailFigures and the caption and stroke-figure helpers on synthetic runs from the
 * detail fixture. Each test shapes the intervals, misses or time of a run, settles it where the
 * intervals changed, builds a top table and checks the formatted texts, ranks, marks and colours.
 * figuresOf puts the run in one slot of a static record set that is cleared on every call.
 */
#include "analysis/detail_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/format.h"

#include "analysis/detail_fixture.h"

namespace kf {
namespace {

using test::settle;
using test::tableOf;
using test::uniformRun;
using test::variedRun;

DetailFigures figuresOf(const DetailRecord& run, const TopTable* table, int slot = 0,
                        PracticeMode mode = PracticeMode::LettersOnly) {
    // Static records outlive the call, and clearing them each time means the figures see only the
    // one run given.
    static DetailRecords records;
    records = {};
    records[static_cast<std::size_t>(slot)] = run;
    // The last argument is 1 here; StrokeFigureFollowsTheSetting shows that 7 in its place leaves
    // strokeUnit empty.
    return computeDetailFigures({mode, LetterCase::Capitals, &records, slot, table, 1});
}

TEST(DetailFigures, RankAgainstTheTable) {
    struct Case {
        const char* name;
        int entries;
        float time;
        const char* rank;
    } cases[] = {
        {"equal to the third entry", 100, 21.0f, "3 位"},
        {"slower than a full table", 100, 80.0f, "- 位"},
        {"first empty entry of a partial table", 4, 80.0f, "5 位"},
        {"faster than all", 100, 19.0f, "1 位"},
    };
    // Default entries run from 20.0 in steps of 0.5, so 21.0 ties the third entry and takes its
    // place. A full table gives no rank, and a table of 4 entries places a slow run fifth, at its
    // first empty entry.
    for (const Case& c : cases) {
        DetailRecord run = variedRun();
        run.time = c.time;
        TopTable table = tableOf(c.entries);
        const DetailFigures f = figuresOf(run, &table);
        ASSERT_FALSE(f.failed) << c.name;
        EXPECT_EQ(f.rank, c.rank) << c.name;
        // rankedInTable is true exactly when the rank text is not "- 位".
        EXPECT_EQ(f.rankedInTable, std::string(c.rank) != "- 位") << c.name;
    }
}

TEST(DetailFigures, RunWithoutMissesLosesNothingAndProjectsItsOwnTime) {
    // 200 intervals of 0.15 make 30.0 s, and lowering one to 0.10 makes the settled time 29.950.
    DetailRecord run = uniformRun(0.15f);
    run.intervals[50] = 0.10f;  // windows differ
    // Without the changed interval all windows would be equal, which the damaged-record test shows
    // fails.
    settle(run);
    // Entries start at 25.0 in steps of 0.1, so entry k is 25.0 + (k − 1) × 0.1 and entry 51 is
    // 30.0.
    TopTable table = tableOf(100, 25.0f, 0.1f);
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    EXPECT_EQ(f.lossText, "0.000秒 ロス");
    // 29.950 reaches the entry 30.0, the 51st.
    EXPECT_EQ(f.noMissText, "29.950秒 " + alignRight(GradeTime(PracticeMode::LettersOnly, 29.95).code, 2) + " 51");
    EXPECT_EQ(f.timeText, "29.950 秒");
    EXPECT_EQ(f.missText, "ミス　0 回");
}

TEST(DetailFigures, LossIsTakenOffAndTheRemainderRanked) {
    DetailRecord run = variedRun();
    run.missTimes[3] = 0.5f;
    run.missTimes[100] = 0.25f;
    run.misses = 2;
    TopTable table = tableOf(100);  // 20.0 … 69.5
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    EXPECT_EQ(f.lossText, "0.750秒 ロス");
    // The no-miss time is the run time less the 0.750 s loss, rounded to milliseconds. Its rank is
    // one more than the entries faster than it: n = 30.2 gives ceil(20.4) + 1 = 22, and the 1e-4
    // lets an exact tie such as 30.0 take the tied entry's place, 21.
    const double n = std::round((run.time - 0.75) * 1000) / 1000;
    const int rank = static_cast<int>(std::ceil((n - 20.0) / 0.5 - 1e-4)) + 1;
    // The rank is right-aligned in the last three characters.
    EXPECT_EQ(f.noMissText.substr(f.noMissText.size() - 3), (rank < 10 ? "  " : " ") + std::to_string(rank));
    // A cell with a miss time shows the interval, then the miss time in brackets, in red ink; a
    // cell without one shows the interval alone.
    EXPECT_EQ(f.cells[3].tooltip, "0.150(0.500)秒");
    EXPECT_EQ(f.cells[7].tooltip, "0.300秒");
    EXPECT_EQ(f.cells[3].ink, colours::kRed);
}

TEST(DetailFigures, BestRecordWithFiveEqualLaps) {
    DetailRecord run = uniformRun(0.15f);  // windows all equal: make one faster window per lap
    for (int j = 0; j < kLaps; ++j) {
        // One 0.10 and one 0.20 interval keep each 40-key lap at 6.0 s while its windows differ,
        // so the five laps stay equal.
        run.intervals[j * 40 + 5] = 0.10f;
        run.intervals[j * 40 + 6] = 0.20f;
    }
    settle(run);
    // The first entry equals the run's time, so the run ties for first place.
    TopTable table = tableOf(100, run.time, 0.5f);  // the run is the best
    const DetailFigures f = figuresOf(run, &table, BestRunRecord);
    ASSERT_FALSE(f.failed);
    EXPECT_EQ(f.stability[0], "100.0%");
    // Of five equal laps, only the first carries "*".
    EXPECT_EQ(f.lapMarks[0].text, "*");
    for (int j = 1; j < kLaps; ++j) EXPECT_EQ(f.lapMarks[j].text, "") << j;

    // A lap among the ten best laps gets its place in blue instead, and then no "*".
    PlaceList laps = table.bestLaps();
    // The lap time sits at indexes 6 and 8; the earlier one, index 6, shows as place 7.
    laps[6] = run.laps[2];
    laps[8] = run.laps[2];
    table.setBestLaps(laps);
    const DetailFigures g = figuresOf(run, &table, BestRunRecord);
    EXPECT_EQ(g.lapMarks[2].text, "7");
    EXPECT_EQ(g.lapMarks[2].colour, kBlueMark);
    EXPECT_EQ(g.lapMarks[0].text, "7");  // equal laps match the same place
}

TEST(DetailFigures, FastLapsBelowTheBestPaceGetAPlus) {
    DetailRecord run = variedRun();
    run.intervals.fill(0.15f);
    // The first lap takes 40 × 0.10 = 4.0 s, under the 5.6 s pace (the 28.0 s first entry over
    // five laps), while the other laps take 6.0 s.
    for (int i = 0; i < 40; ++i) run.intervals[i] = 0.10f;
    settle(run);
    TopTable table = tableOf(100, 28.0f);  // best lap pace 5.6 s
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    EXPECT_EQ(f.lapMarks[0].text, "+");
    for (int j = 1; j < kLaps; ++j) EXPECT_EQ(f.lapMarks[j].text, "");
}

TEST(DetailFigures, FastestAndSlowestKeystrokes) {
    DetailRecord run = variedRun();
    run.intervals[30] = 0.05f;
    run.intervals[12] = 0.05f;   // equal smallest: the earlier one first
    run.intervals[60] = 120.0f;  // 99 s or more is never among the fastest, but is the slowest
    run.intervals[61] = 0.0f;    // 0 is never among the slowest
    run.chars[12] = "＿";
    run.missTimes[30] = 0.2f;
    settle(run);
    TopTable table = tableOf(100);
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    // The 0 at index 61 is fastest, and index 12 comes before 30 on their equal 0.05.
    EXPECT_EQ(f.fastest[0].index, 61);
    EXPECT_EQ(f.fastest[1].index, 12);
    EXPECT_EQ(f.fastest[2].index, 30);
    // Index 30 has a miss time and so red ink; index 12 has none and keeps white ink.
    EXPECT_EQ(f.fastest[1].ink, colours::kWhite);
    EXPECT_EQ(f.fastest[2].ink, colours::kRed);
    // Times are right-aligned in six characters.
    EXPECT_EQ(f.fastest[1].timeText, " 0.050");
    EXPECT_EQ(f.slowest[0].index, 60);
    EXPECT_EQ(f.slowest[1].index, 120);
    for (const auto& s : f.slowest) EXPECT_NE(s.index, 61);
    // The fastest keystrokes get the fast background and the slowest the slow one; every other
    // cell, such as 150, stays button face.
    EXPECT_EQ(f.cells[12].back, kFastCellBack);
    EXPECT_EQ(f.cells[12].ink, colours::kWhite);
    EXPECT_EQ(f.cells[60].back, kSlowCellBack);
    EXPECT_EQ(f.cells[150].back, kButtonFace);
}

TEST(DetailFigures, WindowsTakeTheEarliestOfEqualSums) {
    DetailRecord run = uniformRun(0.15f);
    for (int i = 20; i < 30; ++i) run.intervals[i] = 0.10f;
    for (int i = 100; i < 110; ++i) run.intervals[i] = 0.10f;  // equal top window later
    for (int i = 150; i < 160; ++i) run.intervals[i] = 0.30f;
    settle(run);
    TopTable table = tableOf(100);
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    EXPECT_EQ(f.topWindowStart, 20);
    EXPECT_EQ(f.worstWindowStart, 150);
    // 600.0 is 60 / 0.10 keystrokes per minute and 200.0 is 60 / 0.30.
    EXPECT_EQ(f.topText, "600.0");
    EXPECT_EQ(f.worstText, "200.0");
    // The fraction places the average between worst 200 and top 600, so an average of 400 gives
    // 0.5.
    EXPECT_NEAR(f.averageFraction, (f.average - 200.0) / 400.0, 1e-4);
}

TEST(DetailFigures, SpeedAndFirstKeyRanks) {
    DetailRecord run = variedRun();
    TopTable table = tableOf(100);
    const DetailFigures plain = figuresOf(run, &table);
    PlaceList top{}, first{};
    // Unused first-key entries hold kEmptyFirstKey, while unused speed entries stay 0.
    first.fill(kEmptyFirstKey);
    // The speed list holds speeds × 1000; placing this run's own figures at indexes 2 and 3 gives
    // it places 3 and 4.
    top[2] = std::stof(plain.topText) * 1000.0f;
    first[3] = run.intervals[0];
    table.setTopSpeedList(top);
    table.setFirstKeyList(first);
    const DetailFigures f = figuresOf(run, &table);
    EXPECT_EQ(f.topRank, "3");
    EXPECT_EQ(f.worstRank, "");
    EXPECT_EQ(f.firstKeyRank, "4");
    EXPECT_TRUE(f.showFirstKeyTag);
}

TEST(DetailFigures, PastTenAverage) {
    DetailRecords records{};
    for (int i = 0; i < 3; ++i) {
        records[i] = variedRun();
        records[i].time = 30.0f + i;  // 30, 31, 32
        records[i].misses = static_cast<std::uint8_t>(i);
    }
    TopTable table = tableOf(100);
    const DetailFigures f =
        computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 1});
    // Times of 30, 31 and 32 average 31.000, and misses of 0, 1 and 2 average 1.0.
    EXPECT_EQ(f.pastCaption, "過去3回の平均");
    EXPECT_EQ(f.pastTime, "31.000 秒");
    EXPECT_EQ(f.pastMisses, "ミス 1.0 回");
    EXPECT_EQ(f.pastLevel, GradeTime(PracticeMode::LettersOnly, 31.0));

    // Slots 3 to 9 become copies of slot 0, making ten records.
    for (int i = 3; i < 10; ++i) records[i] = records[0];
    EXPECT_EQ(
        computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 1}).pastCaption,
        "過去10回の平均");
}

TEST(DetailFigures, ExternalFileShowsNoTableFigures) {
    DetailRecord run = variedRun();
    run.intervals[40] = 0.10f;
    const DetailFigures f = figuresOf(run, nullptr, BestRunRecord, PracticeMode::Digits);
    ASSERT_FALSE(f.failed);
    // With no table, the best-record slot and the Digits mode, the run is ranked first.
    EXPECT_EQ(f.rank, "1 位");
    for (const std::string* t : {&f.noMissText, &f.firstHalfText, &f.secondHalfText})
        EXPECT_EQ(t->substr(t->size() - 3), "  -") << *t;
    for (const Mark& m : f.lapMarks) EXPECT_EQ(m.text, "");
    EXPECT_EQ(f.topRank + f.worstRank + f.firstKeyRank, "");
    EXPECT_FALSE(f.showFirstKeyTag);
    // Design captions, not the digits mode's own.
    EXPECT_EQ(f.speedCaption, "平均速度（青） ：");
    EXPECT_EQ(f.legend[2], "ミスした文字");
    EXPECT_EQ(detailCaptions(PracticeMode::Digits, DetailSource::External).window,
              "最高記録詳細 〔 数字 〕 - 外部リプレイファイル");
}

TEST(DetailFigures, SustainedPaceProjections) {
    DetailRecord run = uniformRun(0.20f);
    for (int i = 0; i < 20; ++i) run.intervals[i] = 0.10f;     // equal paces up to 19: the earliest counts
    for (int i = 150; i < 200; ++i) run.intervals[i] = 0.05f;  // second half best at the end
    settle(run);
    TopTable table = tableOf(100);
    const DetailFigures f = figuresOf(run, &table);
    ASSERT_FALSE(f.failed);
    // k1 ends the earliest fastest stretch, keys 0 to 9, and k2 ends the second half's best at the
    // last key.
    EXPECT_EQ(f.k1, 9);
    EXPECT_EQ(f.k2, 199);
    // 1000 ms over 10 keystrokes → 20.000 s for 200; equal to the first entry.
    EXPECT_EQ(f.firstHalfText.substr(0, 10), "20.000秒 ");
    EXPECT_EQ(f.firstHalfText.substr(f.firstHalfText.size() - 3), "  1");
}

TEST(DetailFigures, DamagedRecordsFailTheOpeningInsteadOfShowingGarbage) {
    struct Case {
        const char* name;
        void (*damage)(DetailRecord&);
    } cases[] = {
        {"empty", [](DetailRecord& r) { r = DetailRecord{}; }},
        {"total of 0", [](DetailRecord& r) { r.time = 0.0f; }},
        {"negative total", [](DetailRecord& r) { r.time = -30.0f; }},
        {"NaN total", [](DetailRecord& r) { r.time = std::numeric_limits<float>::quiet_NaN(); }},
        {"total of 1e20", [](DetailRecord& r) { r.time = 1.0e20f; }},
        {"total past the mode's run-time limit", [](DetailRecord& r) { r.time = 301.5f; }},
        {"NaN interval", [](DetailRecord& r) { r.intervals[7] = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite interval", [](DetailRecord& r) { r.intervals[199] = std::numeric_limits<float>::infinity(); }},
        {"interval past the clock", [](DetailRecord& r) { r.intervals[5] = 3.0e6f; }},
        {"all intervals 0", [](DetailRecord& r) { r.intervals.fill(0.0f); }},
        {"all windows equal", [](DetailRecord& r) { r.intervals.fill(0.15f); }},
    };
    TopTable table = tableOf(100);
    // Each case damages a fresh run, so each fault is checked alone.
    for (const Case& c : cases) {
        DetailRecord run = variedRun();
        c.damage(run);
        EXPECT_TRUE(figuresOf(run, &table).failed) << c.name;
    }
    // The last key may land just after the limit's tick; the longer limit of
    // the other modes holds there.
    for (auto [mode, time] : {std::pair{PracticeMode::Digits, 300.5f}, std::pair{PracticeMode::AllKeys, 480.5f}}) {
        // LettersOnly fails at 301.5, while Digits passes at 300.5 and AllKeys at 480.5.
        DetailRecord late = variedRun();
        late.time = time;
        EXPECT_FALSE(figuresOf(late, &table, 0, mode).failed) << time;
    }
    // Negative intervals and NaN miss times are shown, not refused.
    DetailRecord odd = variedRun();
    odd.intervals[50] = -2.0f;
    odd.missTimes[9] = std::numeric_limits<float>::quiet_NaN();
    const DetailFigures f = figuresOf(odd, &table);
    EXPECT_FALSE(f.failed);
    // The negative interval makes the cumulative time at 50 fall below that at 49 rather than
    // failing.
    EXPECT_LT(f.cm[50], f.cm[49]);
}

TEST(DetailFigures, Captions) {
    struct Case {
        DetailSource source;
        int n;
        const char* window;
        const char* frame;
    } cases[] = {
        {DetailSource::AfterRun, 0, " 〔 すべてのキー 〕 記録詳細", "今回"},
        {DetailSource::Past10, 0, " 〔 すべてのキー 〕 前回の記録詳細 ", "前回"},
        {DetailSource::Past10, 1, " 〔 すべてのキー 〕 前々回の記録詳細", "前々回"},
        {DetailSource::Past10, 9, " 〔 すべてのキー 〕 １０ 回前の記録詳細", "10 回前"},
        {DetailSource::FewMissBest, 0, " 〔 すべてのキー 〕 １-２ミス最高記録詳細", "１-２ミス最高記録"},
    };
    for (const Case& c : cases) {
        // n picks the past-ten slot: 0 is the previous run, 1 the one before it and 9 ten runs
        // back.
        const DetailCaptions caps = detailCaptions(PracticeMode::AllKeys, c.source, c.n);
        EXPECT_EQ(caps.window, c.window);
        EXPECT_EQ(caps.frame, c.frame);
    }
}

TEST(DetailFigures, StrokeFigureFollowsTheSetting) {
    // 30.0 s over 200 keystrokes is 0.150 s per stroke, or 6.67 strokes per second.
    EXPECT_EQ(strokeFigure(30.0f, true), std::make_pair(std::string("0.150"), std::string("秒/打 [F3]")));
    EXPECT_EQ(strokeFigure(30.0f, false), std::make_pair(std::string("6.67"), std::string("打/秒 [F3]")));
    DetailRecords records{};
    records[0] = variedRun();
    TopTable table = tableOf(100);
    // With 7 in place of 1 as the last argument, strokeUnit comes out empty.
    EXPECT_EQ(
        computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 7}).strokeUnit, "");
}

}  // namespace
}  // namespace kf
