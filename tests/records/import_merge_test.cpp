/*
 * Tests how an imported record set merges into the current one. It covers top tables ranked by
 * time with dates breaking ties, the ten-place lists, and the slots holding mode state and marks.
 * It also covers detail records, the past log of days, and joining two history day files line by
 * line. Small builders make tables, days and history lines with known numbers. tableHoldsAll and
 * pastLogHoldsAll tell whether a data set already holds an import.
 */
#include "records/import_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/datetime.h"
#include "records/history.h"

namespace kf {
namespace {

// The laps are five equal fifths of the time, so each entry is a consistent run.
TopRecord entry(const std::string& name, float time, const std::string& date) {
    TopRecord r;
    r.name = name;
    r.time = time;
    r.date = date;
    r.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    return r;
}

// Entries fill the ranked slots from 0 in the given order; the checks below rely on the slot after
// them reading kEmptyEntryTime once prepareEmptyValues has run.
TopTable table(const std::vector<TopRecord>& entries, std::int32_t runs) {
    TopTable t;
    for (std::size_t i = 0; i < entries.size(); ++i) t[static_cast<int>(i)] = entries[i];
    t.setRunCounter(runs);
    prepareEmptyValues(t);
    return t;
}

// Collects names until the first slot whose time is kEmptyEntryTime or more, so an empty slot ends
// the list.
std::vector<std::string> names(const TopTable& t) {
    std::vector<std::string> out;
    for (int i = 0; i < kRankedEntries && t[i].time < kEmptyEntryTime; ++i) out.push_back(t[i].name);
    return out;
}

// Worked cases: 18, 20, 22, 25 and 30 interleave both sides. At 20.0 the 2012 current run precedes
// the 2013 imported one, and at 21.0 the 2011 imported run precedes the 2024 current one. On one
// date the imported run goes first, though the current date carries a trailing mark. "99" reads as
// 1999, before "01" as 2001.
TEST(ImportMergeTopTable, RanksBothSidesByTimeWithEarlierEqualRunsFirst) {
    struct Case {
        const char* what;
        std::vector<TopRecord> current, imported;
        std::vector<std::string> expected;
    } cases[] = {
        {"interleaved by time",
         {entry("c1", 20.0f, "24.05.01"), entry("c2", 25.0f, "24.05.01")},
         {entry("i1", 18.0f, "13.01.01"), entry("i2", 22.0f, "13.01.01"), entry("i3", 30.0f, "13.01.01")},
         {"i1", "c1", "i2", "c2", "i3"}},
        {"equal times: the earlier date first, whichever side",
         {entry("c-old", 20.0f, "12.03.04"), entry("c-new", 21.0f, "24.05.01")},
         {entry("i-new", 20.0f, "13.01.01"), entry("i-old", 21.0f, "11.01.01")},
         {"c-old", "i-new", "i-old", "c-new"}},
        {"equal times on one date: the imported run first",
         {entry("c", 20.0f, "13.01.01 *")},
         {entry("i", 20.0f, "13.01.01")},
         {"i", "c"}},
        {"years before 2000 rank as older",
         {entry("c", 20.0f, "01.01.01")},
         {entry("i", 20.0f, "99.12.31")},
         {"i", "c"}},
    };
    for (const Case& c : cases) {
        const TopTable merged = mergeTopTables(table(c.current, 1), table(c.imported, 1));
        EXPECT_EQ(names(merged), c.expected) << c.what;
        // The slot right after the merged entries must stay empty, so nothing extra is carried
        // over.
        EXPECT_EQ(merged[static_cast<int>(c.expected.size())].time, kEmptyEntryTime) << c.what;
    }
}

TEST(ImportMergeTopTable, KeepsTheHundredFastestAndAddsTheRunCounters) {
    std::vector<TopRecord> cur, imp;
    for (int i = 0; i < 100; ++i) {
        cur.push_back(entry("c" + std::to_string(i), 20.0f + i, "24.01.01"));
        imp.push_back(entry("i" + std::to_string(i), 20.5f + i, "13.01.01"));
    }
    const TopTable merged = mergeTopTables(table(cur, 700), table(imp, 35000));
    // Current times are 20, 21, … and imported ones 20.5, 21.5, …, so the merged order alternates
    // c0, i0, c1, i1. Place 99 is i49 at 20.5 + 49 = 69.5, and each side's 50 slower runs drop
    // out.
    EXPECT_EQ(merged[0].name, "c0");
    EXPECT_EQ(merged[1].name, "i0");
    EXPECT_EQ(merged[99].name, "i49");
    EXPECT_EQ(merged[99].time, 69.5f);
    // The run counters add: 700 + 35000 = 35700.
    EXPECT_EQ(merged.runCounter(), 35700);
}

TEST(ImportMergeTopTable, MergesTheTenPlaceListsInTheirOwnOrder) {
    TopTable cur = table({entry("c", 20.0f, "24.01.01")}, 3);
    TopTable imp = table({entry("i", 19.0f, "13.01.01")}, 9);
    cur.setTopSpeedList({900, 800, 0, 0, 0, 0, 0, 0, 0, 0});
    imp.setTopSpeedList({950, 850, 700, 0, 0, 0, 0, 0, 0, 0});
    cur.setSlowSpeedList({300, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    imp.setSlowSpeedList({310, 290, 0, 0, 0, 0, 0, 0, 0, 0});
    cur.setFirstKeyList({0.3f, 0.5f, 999, 999, 999, 999, 999, 999, 999, 999});
    imp.setFirstKeyList({0.2f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f});
    cur.setBestLaps({3.9f, 4.0f, 4.0f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f});
    imp.setBestLaps({4.0f, 4.1f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f});

    const TopTable m = mergeTopTables(cur, imp);
    EXPECT_EQ(m.topSpeedList(), (PlaceList{950, 900, 850, 800, 700, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.slowSpeedList(), (PlaceList{310, 300, 290, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.firstKeyList(), (PlaceList{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f}));
    EXPECT_EQ(m.bestLaps(), (PlaceList{3.9f, 4.0f, 4.0f, 4.0f, 4.1f, 99.999f, 99.999f, 99.999f, 99.999f, 99.999f}));
}

// The mode state, the letter case and the name in BestLapsSlot1 come from the first argument. In
// LastPlacesSlot, laps[0] keeps the current side's 4, while time and date come from the imported
// side, whose 19.0 is the faster best.
TEST(ImportMergeTopTable, StateSlotsOfTheCurrentSideAndTheBestsMarksOfItsOwner) {
    TopTable cur = table({entry("c", 20.0f, "24.01.01")}, 3);
    TopTable imp = table({entry("i", 19.0f, "13.01.01")}, 9);
    cur.modeState().name = "今の名前";
    cur.modeState().laps[0] = 25.0f;  // the target
    imp.modeState().name = "old";
    imp.modeState().laps[0] = 30.0f;
    cur.setLetterCase(LetterCase::Small);
    cur[BestLapsSlot1].name = "handle";
    cur[LastPlacesSlot].laps[0] = 4;
    cur[LastPlacesSlot].time = 20.0f;
    imp[LastPlacesSlot].time = 19.0f;
    imp[LastPlacesSlot].misses = 2;
    imp[LastPlacesSlot].date = "200";
    imp[KeyUseSlot].laps = {100, 100, 20, 0, 0};

    const TopTable m = mergeTopTables(cur, imp);
    EXPECT_EQ(m.modeState().name, "今の名前");
    EXPECT_EQ(m.modeState().laps[0], 25.0f);
    EXPECT_EQ(m.letterCase(), LetterCase::Small);
    EXPECT_EQ(m[BestLapsSlot1].name, "handle");
    EXPECT_EQ(m[LastPlacesSlot].laps[0], 4.0f);
    EXPECT_EQ(m[LastPlacesSlot].time, 19.0f);
    EXPECT_EQ(m[LastPlacesSlot].date, "200");
    EXPECT_EQ(m[KeyUseSlot].laps[0], 100.0f);

    // With the current side's best in front, its own marks stay.
    const TopTable m2 = mergeTopTables(imp, cur);
    // Swapped, the side holding the 19.0 best is the first argument, and its marks still win.
    EXPECT_EQ(m2[LastPlacesSlot].date, "200");
    EXPECT_EQ(m2[LastPlacesSlot].time, 19.0f);
}

// Index 0 of modes gets the letters day and index 3 the digits day; the third field of PastModeDay
// is the run count, as the merged sums below show.
PastDay day(const std::string& date, PastModeDay letters, PastModeDay digits = {}) {
    PastDay d;
    d.date = date;
    d.modes[0] = letters;
    d.modes[3] = digits;
    return d;
}

TEST(ImportMergeTopTable, ATableThatHoldsTheImportedOneAlreadyIsLeftAsItIs) {
    const TopTable imp = table({entry("i1", 18.0f, "13.01.01"), entry("i2", 22.0f, "13.01.01")}, 5);
    const TopTable cur = table({entry("c", 20.0f, "24.01.01")}, 2);
    const TopTable merged = mergeTopTables(cur, imp);
    std::vector<TopRecord> full;
    // 100 entries from 10.0 to 14.95, all faster than the imported 18.0, so the imported entries
    // could no longer rank.
    for (int i = 0; i < kRankedEntries; ++i) full.push_back(entry("f", 10.0f + i * 0.05f, "24.01.01"));
    struct Case {
        const char* what;
        TopTable current;
        bool holds;
    } cases[] = {
        {"merged before", merged, true},
        {"no imported entry", cur, false},
        {"entries there, fewer runs counted", table({imp[0], imp[1]}, 4), false},
        {"the imported entries would no longer rank", table(full, 500), true},
    };
    // A table with both imported entries but a run counter of 4, short of the imported 5, does not
    // count as holding them; the outranked full table with 500 runs does.
    for (const Case& c : cases) EXPECT_EQ(tableHoldsAll(c.current, imp), c.holds) << c.what;

    PastLog impLog{}, curLog{};
    impLog[0] = day("13.10.26", {31.0f, -1, 5});
    curLog[0] = day("24.05.02", {30.0f, 0, 4});
    // Before the merge the current log lacks the imported 13.10.26 day; after it, the log holds
    // that day.
    EXPECT_FALSE(pastLogHoldsAll(curLog, impLog));
    const PastLog mergedLog = mergePastLogs(curLog, impLog);
    EXPECT_TRUE(pastLogHoldsAll(mergedLog, impLog));
}

DetailRecord detail(float time, int misses, const std::string& date) {
    DetailRecord r;
    r.time = time;
    r.misses = static_cast<std::uint8_t>(misses);
    r.date = date;
    r.chars.fill("A");
    return r;
}

// Recent runs fill slots 0–9 newest first. cur[1] and imp[0] share 24.05.01, and the current run
// counts as newer, so 31 precedes 40. Imported runs 42–50 are dated 13.01.09 down to 13.01.01, so
// 49 and 50, the two oldest, drop out of the ten.
TEST(ImportMergeDetails, RecentRunsNewestFirstAndTheFasterBestRecords) {
    DetailRecords cur{}, imp{};
    cur[0] = detail(30.0f, 0, "24.05.02");
    cur[1] = detail(31.0f, 0, "24.05.01");
    imp[0] = detail(40.0f, 0, "24.05.01");  // same day as cur[1]: the current side's is newer
    for (int i = 1; i < 10; ++i) imp[i] = detail(41.0f + i, 0, "13.01.0" + std::to_string(10 - i));
    cur[BestRunRecord] = cur[0];
    imp[BestRunRecord] = detail(25.0f, 1, "12.01.01");
    cur[FewMissRecord] = detail(33.0f, 2, "24.05.01");
    imp[FewMissRecord] = detail(33.0f, 1, "12.01.01");  // equal: the earlier stays
    cur[NoMissRecord] = detail(30.0f, 0, "24.05.02");   // imported has none

    const DetailRecords m = mergeDetails(cur, imp);
    const float expectedRecent[10] = {30.0f, 31.0f, 40.0f, 42.0f, 43.0f, 44.0f, 45.0f, 46.0f, 47.0f, 48.0f};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m[i].time, expectedRecent[i]) << i;
    // The imported 25.0 is the best run, though it has one miss.
    EXPECT_EQ(m[BestRunRecord], imp[BestRunRecord]);
    // Equal 33.0 times: the earlier imported date 12.01.01 wins.
    EXPECT_EQ(m[FewMissRecord], imp[FewMissRecord]);
    // The imported side has no no-miss record, so the current one stays.
    EXPECT_EQ(m[NoMissRecord], cur[NoMissRecord]);

    // Fewer than ten runs in all leave the remaining records empty.
    DetailRecords few{};
    few[0] = detail(50.0f, 0, "13.01.01");
    // With one run in all, slot 0 holds it and slot 1 stays empty.
    const DetailRecords m2 = mergeDetails(few, DetailRecords{});
    EXPECT_EQ(m2[0], few[0]);
    EXPECT_TRUE(m2[1].isEmpty());
}

// Days merge newest date first. On 13.10.26 the two sides meet: the best is the lower 31.0, the
// second field -1, and runs 5 + 2 = 7. The digits day that only the current side has stays.
TEST(ImportMergePastLog, DaysByDateWithCountsAddedAndBestsJoined) {
    PastLog cur{}, imp{};
    cur[0] = day("24.05.02", {30.0f, 0, 4});
    cur[1] = day("13.10.26", {32.0f, 0, 2}, {10.0f, -1, 1});
    imp[0] = day("13.10.26", {31.0f, -1, 5});
    imp[1] = day("13.10.20", {35.0f, 0, 3});
    // The totals record keeps a day count in its date field and runs per mode; the current side
    // has none, so the imported 2 days and 40 runs carry over.
    imp[kPastTotalsRecord].date = "2";
    imp[kPastTotalsRecord].modes[0].runs = 40;

    const PastLog m = mergePastLogs(cur, imp);
    EXPECT_EQ(m[0], cur[0]);
    EXPECT_EQ(m[1], day("13.10.26", {31.0f, -1, 7}, {10.0f, -1, 1}));
    EXPECT_EQ(m[2], imp[1]);
    // Three distinct dates fill slots 0–2, so slot 3 stays empty.
    EXPECT_EQ(m[3], PastDay{});
    EXPECT_EQ(m[kPastTotalsRecord].date, "2");
    EXPECT_EQ(m[kPastTotalsRecord].modes[0].runs, 40);
}

TEST(ImportMergePastLog, DaysBeyondTheLogFoldIntoTheTotals) {
    PastLog cur{}, imp{};
    Date d{2013, 1, 1};
    // 300 imported days from 2013-01-01, stored newest first; the 100 current days come after them
    // in time, so they are newer and take slots 0–99.
    for (int i = 0; i < 300; ++i, d = addDays(d, 1)) imp[299 - i] = day(formatYyMmDdDots(d), {30.0f, 0, 1});
    for (int i = 0; i < 100; ++i, d = addDays(d, 1)) cur[99 - i] = day(formatYyMmDdDots(d), {30.0f, 0, 2});
    cur[kPastTotalsRecord].date = "5";
    cur[kPastTotalsRecord].modes[0].runs = 10;

    const PastLog m = mergePastLogs(cur, imp);
    EXPECT_EQ(m[0], cur[0]);
    EXPECT_EQ(m[99], cur[99]);
    // The log keeps 360 days here: imported days 0–259 follow the 100 current days, and the 40
    // oldest imported days (260–299) fold into the totals.
    EXPECT_EQ(m[100], imp[0]);
    EXPECT_EQ(m[359], imp[259]);
    // 40 imported days fold: 5 + 40 days, 10 + 40 runs.
    EXPECT_EQ(m[kPastTotalsRecord].date, "45");
    EXPECT_EQ(m[kPastTotalsRecord].modes[0].runs, 50);
}

// A code page 932 history line with CR LF at the given time on 13.10.26, unplaced (place 100), so
// lines differ only in time and lap figures.
std::string line(int hour, int minute, int second, float time) {
    TopRecord run;
    run.time = time;
    run.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    LocalDateTime at{{2013, 10, 26}, hour, minute, second, 0};
    return toCp932(finishedRunLine(PracticeMode::LettersOnly, run, "A1", 100, 0, at)) + "\r\n";
}

// Lines are ordered by time. A line found on both sides appears once, while a line twice on one
// side stays twice. A torn tail (the first 20 bytes of c) is dropped and counted in cutTails, and
// a whole last line without CR LF gets one.
TEST(ImportJoinDays, LinesInTimeOrderWithoutDuplicates) {
    const std::string a = line(9, 0, 0, 30.0f), b = line(10, 0, 0, 31.0f), c = line(11, 0, 0, 32.0f),
                      d = line(12, 0, 0, 33.0f);
    struct Case {
        const char* what;
        std::string current, imported, expected;
        int cutTails;
    } cases[] = {
        {"interleaved", b + d, a + c, a + b + c + d, 0},
        {"imported twice adds nothing", a + b + c, a + c, a + b + c, 0},
        {"a line twice on one side stays twice", a + a, b, a + a + b, 0},
        {"a torn tail is left out", b, a + c.substr(0, 20), a + b, 1},
        {"a whole line without its CR LF is kept", b, c.substr(0, c.size() - 2), b + c, 0},
        {"nothing on one side", "", a + b, a + b, 0},
    };
    for (const Case& k : cases) {
        const JoinedDay j = joinDayFiles(k.current, k.imported);
        EXPECT_EQ(j.bytes, k.expected) << k.what;
        EXPECT_EQ(j.cutTails, k.cutTails) << k.what;
    }
}

TEST(ImportJoinDays, ALineWithoutAReadableTimeStaysAfterItsNeighbour) {
    const std::string a = line(9, 0, 0, 30.0f), c = line(11, 0, 0, 32.0f), b = line(10, 0, 0, 31.0f);
    const std::string odd = "garbage\r\n";
    // The "garbage" line has no readable time and stays right after a, its neighbour; b then sorts
    // between it and c.
    EXPECT_EQ(joinDayFiles(a + odd + c, b).bytes, a + odd + b + c);
}

}  // namespace
}  // namespace kf
