// The figures of the top-15, past-10 and practice totals screens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/past10_view.h"
#include "records/practice_totals.h"
#include "records/top15_view.h"

namespace kf {
namespace {

// The five laps are equal at time / 5, so entry(20.0f) has laps of 4.0 each. The date is fixed.
TopRecord entry(float time, int misses = 0, std::string name = "a") {
    TopRecord r;
    r.time = time;
    r.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    r.misses = misses;
    r.name = std::move(name);
    r.date = "13.10.26";
    return r;
}

// Entries fill slots 0, 1, 2 … in order, and the remaining slots keep their prepared empty values.
TopTable tableWith(std::initializer_list<TopRecord> entries) {
    TopTable t;
    prepareEmptyValues(t);
    int i = 0;
    for (const auto& e : entries) t[i++] = e;
    return t;
}

TEST(Top15View, TieRanksAndBlankRowsOfAThreeRunTable) {
    const TopTable t = tableWith({entry(20.0f, 3), entry(22.5f, 1), entry(22.5f, 1)});
    const auto rows = top15Rows(PracticeMode::LettersOnly, t, false);
    // The two 22.5 entries share rank 2, so the next row is rank 4 and row 5 is rank 5.
    const std::vector<std::string> expected = {"1", "2", "2", "4", "5"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].rank, expected[i]) << i;
    EXPECT_EQ(rows[0].time, "20.0");
    // The cell shows one decimal, while the tooltip carries three.
    EXPECT_EQ(rows[0].timeTip, "20.000");
    EXPECT_EQ(rows[0].level.code, "ZD");
    EXPECT_EQ(rows[0].laps[0], "4.0");
    // Rows 4–15: rank numbers only (empty entries never tie).
    EXPECT_EQ(rows[14].rank, "15");
    EXPECT_EQ(rows[3].time, "");
    EXPECT_EQ(rows[3].level.code, "");
    EXPECT_EQ(rows[3].laps[0], "");
    EXPECT_EQ(rows[3].misses, "");
    // Fewest misses: of two equal rows the one higher on the screen.
    EXPECT_TRUE(rows[1].missUnderlined);
    EXPECT_FALSE(rows[2].missUnderlined);
    EXPECT_FALSE(rows[0].missUnderlined);
}

TEST(Top15View, SpeedViewAndDamagedEntries) {
    TopTable t = tableWith({entry(20.0f), entry(21.0f, 0, "")});
    t[2] = entry(22.0f);
    // A NaN lap stands for a damaged value inside an otherwise valid entry.
    t[2].laps[1] = std::numeric_limits<float>::quiet_NaN();
    const auto speed = top15Rows(PracticeMode::LettersOnly, t, true);
    EXPECT_EQ(speed[0].time, "600.0");
    // In the speed view, lap cells show levels instead of seconds.
    EXPECT_EQ(speed[0].laps[0], "ZD");  // 4.0 × 5 = 20 s
    // A row without a name is blank but for rank and date.
    EXPECT_EQ(speed[1].time, "");
    EXPECT_EQ(speed[1].laps[0], "");
    EXPECT_EQ(speed[1].rank, "2");
    EXPECT_EQ(speed[1].date, "13.10.26");
    const auto time = top15Rows(PracticeMode::LettersOnly, t, false);
    // Only the damaged lap goes blank. Its neighbour still shows 22 / 5 = 4.4.
    EXPECT_EQ(time[2].laps[1], "");
    EXPECT_EQ(time[2].laps[2], "4.4");
}

TEST(Top15View, BestLapsUnderlinedAndListsWithTiesAndBlanks) {
    TopTable t = tableWith({entry(20.0f)});
    // Places 0 and 1 tie at 4.0, and the 99.999 values mark empty places.
    t.setBestLaps({4.0f, 4.0f, 4.1f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f});
    // Speeds are shown divided by 1000: 700000 displays as 700.0 with a 700.000 tooltip.
    t.setTopSpeedList({700000.0f, 700000.4f, 650000.0f, 0, 0, 0, 0, 0, 0, 0});
    t.setFirstKeyList({0.25f, 999.0f, 999.0f, 999.0f, 999.0f, 999.0f, 999.0f, 999.0f, 999.0f, 999.0f});
    // Entry 0's first lap of 4.0 equals the best lap, so it is underlined.
    EXPECT_TRUE(top15Rows(PracticeMode::LettersOnly, t, false)[0].lapUnderlined[0]);

    const auto laps = listPlaces(PracticeMode::LettersOnly, t, TopList::Laps, false);
    EXPECT_EQ(laps[0].number, "1");
    EXPECT_EQ(laps[1].number, "1");
    EXPECT_EQ(laps[2].number, "3");
    EXPECT_EQ(laps[2].text, "4.100");
    // Empty places keep their rank number but show no text.
    EXPECT_EQ(laps[3].text, "");
    EXPECT_EQ(laps[3].number, "4");
    EXPECT_EQ(listPlaces(PracticeMode::LettersOnly, t, TopList::Laps, true)[0].text, "ZD");

    const auto speeds = listPlaces(PracticeMode::LettersOnly, t, TopList::TopSpeed, false);
    EXPECT_EQ(speeds[0].text, "700.0");
    EXPECT_EQ(speeds[0].tip, "700.000");
    // 700000.4 rounds to the same shown 700.000, so it ties at rank 1 and the next place is rank
    // 3.
    EXPECT_EQ(speeds[1].number, "1");  // 700.0004 shows 700.000 too
    EXPECT_EQ(speeds[2].number, "3");
    EXPECT_EQ(speeds[3].text, "");

    // F3 has no levels view in the first-key list.
    const auto first = listPlaces(PracticeMode::LettersOnly, t, TopList::FirstKey, true);
    EXPECT_EQ(first[0].text, "0.250");
    EXPECT_EQ(first[1].text, "");
    EXPECT_FALSE(listTexts(TopList::FirstKey).levelsPossible);

    const PossibleTime possible = possibleTime(PracticeMode::LettersOnly, t);
    EXPECT_EQ(possible.level.code, "-");  // three empty places in the sum
    // The lists cycle, and FirstKey wraps round to Laps.
    EXPECT_EQ(nextList(TopList::FirstKey), TopList::Laps);
}

TEST(Top15View, MarksOfTheNewRun) {
    TopTable t = tableWith({entry(20.0f), entry(21.0f)});
    t[1].laps = {4.0f, 4.5f, 4.1f, 4.2f, 4.2f};
    t.setBestLaps({4.0f, 4.0f, 4.1f, 4.2f, 4.2f, 4.5f, 99.999f, 99.999f, 99.999f, 99.999f});
    t[LastPlacesSlot].laps = {3.0f, 100.0f, 0.0f, 0.0f, 0.0f};
    const auto laps = newRunMarks(t, 1, TopList::Laps);
    // The new run's laps 4.0, 4.5, 4.1, 4.2, 4.2 mark places 0, 5, 2 and 3. Place 1 also holds 4.0
    // and place 4 also holds 4.2, yet only the first place of each equal value is marked.
    EXPECT_EQ(laps, (std::array<bool, 10>{true, false, true, true, false, true, false, false, false, false}));
    EXPECT_TRUE(newRunMarks(t, 1, TopList::TopSpeed)[3]);
    // The slow-speed list gets no marks from this run.
    EXPECT_EQ(newRunMarks(t, 1, TopList::SlowSpeed), (std::array<bool, 10>{}));
    EXPECT_TRUE(newRunMarks(t, 1, TopList::FirstKey)[0]);
}

// Stats are keyed by graph index. The miss count is narrowed to one byte.
DetailRecord run(float time, std::initializer_list<std::pair<int, CharStat>> stats, int misses = 0) {
    DetailRecord d;
    d.time = time;
    d.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    d.misses = static_cast<std::uint8_t>(misses);
    for (const auto& [k, s] : stats) d.charStats[k] = s;
    return d;
}

TEST(Past10View, ThreeRunsAverageOverThreeAndDisableTheRest) {
    DetailRecords details{};
    details[0] = run(20.0f, {}, 2);
    details[1] = run(22.0f, {}, 0);
    details[2] = run(24.0f, {}, 1);
    const TopTable t = tableWith({entry(20.0f), entry(20.0f), entry(22.0f)});
    const PastTables p = pastTables(PracticeMode::LettersOnly, details, t, false);
    // Only details 0 to 2 are set, so only three runs count.
    EXPECT_EQ(p.runs, 3);
    EXPECT_EQ(p.rows[0].time, "20.000");
    EXPECT_EQ(p.rows[0].buttonTip, "前回");
    EXPECT_EQ(p.rows[1].buttonTip, "前々回");
    EXPECT_EQ(p.rows[4].buttonTip, "5 回前");
    EXPECT_TRUE(p.rows[2].detailEnabled);
    EXPECT_FALSE(p.rows[3].detailEnabled);
    // Empty rows show a zero time, a "-" level, and have no detail button.
    EXPECT_EQ(p.rows[3].time, "00.000");
    EXPECT_EQ(p.rows[3].level.code, "-");
    // (20 + 22 + 24) / 3 = 22.000. Misses (2 + 0 + 1) / 3 = 1.0. Lap 22 / 5 = 4.400.
    EXPECT_EQ(p.averages.time, "22.000");
    EXPECT_EQ(p.averages.misses, "1.0");
    EXPECT_EQ(p.averages.laps[0], "4.400");
    // The two 20-second entries share rank 1, the 22 follows as rank 3, and place 4 is blank.
    EXPECT_EQ(p.top10[1].number, "1");
    EXPECT_EQ(p.top10[2].number, "3");
    EXPECT_EQ(p.top10[3].time, "");
    // No best laps are set, so the lap list shows 99.999 and its places share rank 1.
    EXPECT_EQ(p.lap10[0].lap, "99.999");
    EXPECT_EQ(p.lap10[1].number, "1");
    // Levels view: laps as the level of five such laps; no level for a zero lap.
    const PastTables lv = pastTables(PracticeMode::LettersOnly, details, t, true);
    // A 4.0 lap shows as the level of 20 seconds, "ZD". Row 5 is empty, with zero laps, so it gets
    // no level.
    EXPECT_EQ(lv.rows[0].laps[0], "ZD");
    EXPECT_EQ(lv.rows[5].laps[0], "");
}

TEST(Past10View, StrongAndWeakOrderWithTies) {
    DetailRecords details{};
    // 'A' and 'B' equal and fastest, then C, D … the 29 entries all typed.
    std::initializer_list<std::pair<int, CharStat>> none{};
    details[0] = run(20.0f, none);
    for (int k = 0; k < kGraphBars; ++k) {
        // Each stat stores a total of twice the average over 2 samples. Keys 0 and 1 average 0.1,
        // and key k above 1 averages 0.1 + 0.01k, so key 27 averages 0.37.
        const float avg = k <= 1 ? 0.1f : 0.1f + 0.01f * k;
        details[0].charStats[k] = {avg * 2, 2, 0.0f};
    }
    // Zero samples make the bar hidden, with a "no samples" tip.
    details[0].charStats[28] = {};  // "sp" never typed
    const Graph g = pastGraph(PracticeMode::LettersOnly, LetterCase::Capitals, details, 1);
    EXPECT_EQ(g.strong, (std::array<std::string, 5>{"A", "B", "C", "D", "E"}));
    // Slowest first; the untyped "sp" sorts with the fastest.
    EXPECT_EQ(g.weak, (std::array<std::string, 5>{".", ",", "Z", "Y", "X"}));
    EXPECT_EQ(g.wordTips[0], "1 位 ｻﾝﾌﾟﾙ数(2)");
    EXPECT_EQ(g.wordTips[1], "2 位 ｻﾝﾌﾟﾙ数(2)");
    EXPECT_EQ(g.wordTips[28], "ｻﾝﾌﾟﾙなし");
    EXPECT_FALSE(g.bars[28].visible);
    EXPECT_EQ(g.bars[0].colour, BarColour::Strong);
    EXPECT_EQ(g.bars[27].colour, BarColour::Weak);
    EXPECT_EQ(g.bars[10].colour, BarColour::Mode);
    // The scale runs from the fastest average, 0.1, to the slowest, 0.37. Bar heights are
    // fractions of that span, so bar 0 is 0 and bar 27 is 1.
    EXPECT_EQ(g.bottom, "0.100");
    EXPECT_EQ(g.top, "0.370");
    EXPECT_DOUBLE_EQ(g.bars[0].height, 0.0);
    EXPECT_NEAR(g.bars[27].height, 1.0, 1e-6);
    EXPECT_EQ(g.bars[27].tip, "平均 0.370秒");
}

TEST(Past10View, DigitsBarsAndGraphThreeWithoutMisses) {
    DetailRecords details{};
    // Key 0 averages 0.2 here and 0.1 in the next run. Key 5 averages 0.3 and 0.4. Key 28 averages
    // 0.5 from a single sample.
    details[0] = run(20.0f, {{0, {0.4f, 2, 0.0f}}, {5, {0.6f, 2, 0.0f}}, {28, {0.5f, 1, 0.0f}}});
    details[1] = run(21.0f, {{0, {0.2f, 2, 0.0f}}, {5, {0.8f, 2, 0.0f}}});
    const auto words = graphWords(PracticeMode::Digits, LetterCase::Capitals);
    EXPECT_EQ(words[9], "9");
    EXPECT_EQ(words[10], "");
    EXPECT_EQ(words[28], "sp");
    const Graph g2 = pastGraph(PracticeMode::Digits, LetterCase::Capitals, details, 2);
    // The digit words leave indices 10 to 27 blank, so those bars never show.
    for (int k = 10; k <= 27; ++k) EXPECT_FALSE(g2.bars[k].visible) << k;
    EXPECT_TRUE(g2.bars[0].visible);
    // Graph 2 shows each key's range over the runs. Key 0 spans 0.1 to 0.2, and the scale spans
    // 0.1 to 0.5.
    EXPECT_EQ(g2.bars[0].tip, "0.100秒 - 0.200秒");
    EXPECT_EQ(g2.bottom, "0.100");
    EXPECT_EQ(g2.top, "0.500");
    EXPECT_NEAR(g2.bars[5].top, 0.25, 1e-6);  // high 0.4: (0.5 − 0.4) / 0.4 below the top
    // Bar 5 spans 0.3 to 0.4 out of a 0.4 span. Its height is 0.1 / 0.4 = 0.25.
    EXPECT_NEAR(g2.bars[5].height, 0.25, 1e-6);
    // Digits: only the two fastest are strong, the two slowest weak.
    EXPECT_EQ(g2.bars[0].colour, BarColour::Strong);
    EXPECT_EQ(g2.bars[5].colour, BarColour::Weak);
    EXPECT_EQ(g2.bars[28].colour, BarColour::Weak);
    // Graph 3 draws from miss times. With none recorded, every bar is hidden and the top falls
    // back to 1.000.
    const Graph g3 = pastGraph(PracticeMode::Digits, LetterCase::Capitals, details, 3);
    EXPECT_EQ(g3.top, "1.000");
    for (const auto& b : g3.bars) EXPECT_FALSE(b.visible);
}

// Only mode 0 is filled: best time, new-best flag and run count.
PastDay day(std::string date, float best = 0.0f, int runs = 0, std::int16_t newBest = 0) {
    PastDay d;
    d.date = std::move(date);
    d.modes[0] = {best, newBest, runs};
    return d;
}

TEST(PracticeTotals, EmptyLogIsOnePageOfDashes) {
    PracticeTotals t(PastLog{});
    EXPECT_EQ(t.pages(), 1);
    EXPECT_FALSE(t.canGoOlder());
    EXPECT_FALSE(t.canGoNewer());
    EXPECT_EQ(t.days(), 0);
    EXPECT_EQ(t.grandTotal(), 0);
    const auto rows = t.rows();
    EXPECT_EQ(rows[0].date, "-");
    EXPECT_FALSE(rows[0].modes[0].filled);
    EXPECT_EQ(rows[0].modes[0].level.code, "-");
}

// 12 days × 3 runs gives 36 in mode 0. Adding mode 3's 4 runs makes 40. With ten rows a page, that
// is 2 pages.
TEST(PracticeTotals, TwelveDaysPageAndNewBestColours) {
    PastLog log{};
    for (int d = 0; d < 12; ++d) log[d] = day("13.10." + std::to_string(30 - d), 20.0f + d, 3);
    log[2].modes[0].newBest = -1;
    log[7].modes[0].newBest = -1;
    log[5].modes[3] = {15.0f, 0, 4};
    PracticeTotals t(log);
    EXPECT_EQ(t.pages(), 2);
    EXPECT_EQ(t.days(), 12);
    EXPECT_EQ(t.modeTotals()[0], 36);
    EXPECT_EQ(t.modeTotals()[3], 4);
    EXPECT_EQ(t.grandTotal(), 40);
    auto rows = t.rows();
    // Both flagged days are new bests. Day 2 is the more recent of the two, so it alone is marked
    // as the latest.
    EXPECT_EQ(rows[2].modes[0].mark, BestMark::LatestNewBest);
    EXPECT_EQ(rows[7].modes[0].mark, BestMark::NewBest);
    EXPECT_EQ(rows[0].modes[0].mark, BestMark::Plain);
    EXPECT_EQ(rows[0].modes[0].time, "20.000");
    EXPECT_EQ(rows[0].modes[0].level.code, "ZD");
    EXPECT_EQ(rows[5].modes[3].runs, "4");
    EXPECT_FALSE(rows[0].modes[1].filled);

    EXPECT_TRUE(t.canGoOlder());
    t.older();
    EXPECT_EQ(t.page(), 2);
    EXPECT_FALSE(t.canGoOlder());
    EXPECT_TRUE(t.canGoNewer());
    rows = t.rows();
    // Page 2 starts at offset 10. Row 1 is day 11, dated 30 − 11 = 19.
    EXPECT_EQ(rows[1].date, "13.10.19");
    EXPECT_EQ(rows[2].date, "-");
    t.older();  // nothing older: stays
    EXPECT_EQ(t.offset(), 10);
    t.newest();
    EXPECT_EQ(t.page(), 1);
    t.oldest();
    // oldest() lands on the last full page start, the same offset as stepping with older().
    EXPECT_EQ(t.offset(), 10);
    EXPECT_EQ(t.page(), 2);
}

TEST(PracticeTotals, FullLogCountsTheFoldedRecord) {
    PastLog log{};
    for (int d = 0; d < kPastTotalsRecord; ++d) log[d] = day("13.01.01", 20.0f, 1);
    log[kPastTotalsRecord] = day("5", 0.0f, 50);
    PracticeTotals t(log);
    // 360 day records plus the 5 days folded into the totals record make 365.
    EXPECT_EQ(t.days(), 365);
    // 360 single runs plus the 50 folded runs make 410.
    EXPECT_EQ(t.modeTotals()[0], 410);
    EXPECT_EQ(t.lastDayIndex(), 359);
    EXPECT_EQ(t.pages(), 36);
    t.oldest();
    // With 360 day rows, 36 pages of ten give a last page starting at 350.
    EXPECT_EQ(t.offset(), 350);
    EXPECT_EQ(t.rows()[9].date, "13.01.01");  // record 359; record 360 is never a row
}

}  // namespace
}  // namespace kf
