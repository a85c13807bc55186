/*
 * Checks the on-disk top table and the ranking rules built on it. formatTopTable and parseTopTable
 * turn the table into length-prefixed entries with no header and back. LoadTopTable, WriteTopTable
 * and readStoredBest move it between the data folder and memory. prepareEmptyValues turns empty or
 * damaged times and list places into fixed empty values. RankRun, nameEntry, UpdateSpeedLists and
 * UpdateBestLaps then change a prepared table: the ranked entries, plus the slots past
 * kRankedEntries that hold marks, lists and key use.
 */
#include "records/top_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/fixtures/record_test_util.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using test::hexBytes;
using test::TempDir;
using test::toHex;

// Builds a run with a fixed date string so that whole-entry comparisons never depend on the clock;
// the laps need not add up to the time, and tests rely on that freedom.
TopRecord run(float time, std::array<float, 5> laps = {6, 6, 6, 6, 6}, int misses = 0) {
    TopRecord r;
    r.time = time;
    r.laps = laps;
    r.misses = misses;
    r.date = "13.10.26";
    return r;
}

// A default TopTable is not yet in the empty state that LoadTopTable gives for a missing file;
// prepareEmptyValues puts it there, so unfilled slots hold kEmptyEntryTime and the lists their
// empty places.
TopTable emptyTable() {
    TopTable t;
    prepareEmptyValues(t);
    return t;
}

// Entries with the given times in slots 0…, the rest empty.
TopTable tableWith(std::initializer_list<float> times) {
    // Starts from the prepared empty table so the slots after the given times stay at
    // kEmptyEntryTime; the names e0, e1… make a moved entry recognisable.
    TopTable t = emptyTable();
    int i = 0;
    for (float v : times) {
        t[i].time = v;
        t[i].name = "e" + std::to_string(i);
        ++i;
    }
    return t;
}

// Uses a raw TopTable without prepareEmptyValues, so entry 1's negative time and misses reach the
// bytes as they are and must come back equal from parseTopTable.
TEST(TopTableLayout, EntryBytesAreFixed) {
    TopTable t;
    t[0].name = "abcdef";
    t[0].time = 30.5f;
    t[0].laps = {6.0f, 6.5f, 5.5f, 6.25f, 6.25f};
    t[0].misses = 3;
    t[0].date = "13.10.26";
    t[1].name = "山田";  // 8E52 9363 in code page 932
    t[1].time = -1.0f;
    t[1].misses = -2;
    t[1].date = "13.10.26 *";

    const std::string bytes = formatTopTable(t);
    const std::string entry0 = hexBytes(
        "0600 616263646566  0000F441  0000"
        "0000C040 0000D040 0000B040 0000C840 0000C840  03000000  0800 31332E31302E3236");
    // Guards the hand-written expectation itself: a literal of the wrong length would make the
    // substr comparisons below check the wrong range.
    ASSERT_EQ(entry0.size(), 48u);
    EXPECT_EQ(toHex(bytes.substr(0, 48)), toHex(entry0));
    const std::string entry1 = hexBytes(
        "0400 8E529363  000080BF  0000  00000000 00000000 00000000 00000000 00000000"
        "  FEFFFFFF  0A00 31332E31302E3236202A");
    EXPECT_EQ(toHex(bytes.substr(48, entry1.size())), toHex(entry1));
    // The other 109 records are empty: 34 bytes each, no header, no gap.
    EXPECT_EQ(bytes.size(), 48 + entry1.size() + 109 * 34);

    // No prepareEmptyValues after parsing, so the round trip must be exact, including the values
    // that a load would treat as damaged.
    TopTable back = parseTopTable(bytes);
    EXPECT_EQ(back, t);
}

// Formats a prepared table, then splices a length-prefixed odd name over the first two bytes,
// which are the first entry's empty name.
TEST(TopTableLayout, NamesKeepTheirBytesThroughLoadRankAndWrite) {
    // NEC-selected IBM extension (ED40) and a stray lead byte: neither comes
    // back unchanged from UTF-8, both must be written as they were read.
    TopTable t;
    prepareEmptyValues(t);
    t[0].time = 30.0f;
    t[1].time = 31.0f;
    std::string bytes = formatTopTable(t);
    const std::string odd = hexBytes("0400 ED40 8A41");  // 4 bytes instead of the empty name
    bytes.replace(0, 2, odd);
    TopTable back = parseTopTable(bytes);
    // Written back without ranking, the bytes must match exactly, so the name cannot have passed
    // through any conversion.
    EXPECT_EQ(formatTopTable(back), bytes);
    // 29.0 is faster than 30.0, so the new run takes slot 0 and pushes the odd-named entry to slot
    // 1.
    RankRun(back, run(29.0f), false);  // the entry moves to slot 1
    const std::string moved = formatTopTable(back);
    // The new run has an empty name, so its entry is 48 − 6 = 42 bytes long, one empty name
    // shorter than entry 0 of the layout test; slot 1's name therefore starts at byte 42.
    EXPECT_EQ(moved.substr(42, odd.size()), odd);  // after the new 42-byte entry
}

// Loading must not create the file it looked for; every ranked slot, every best-lap place, the run
// counter and the letter case come back as the empty defaults.
TEST(TopTableLoad, MissingFileReadsAsEmptyTable) {
    TempDir dir;
    TopTable t = LoadTopTable(dir.path(), PracticeMode::Digits);
    EXPECT_FALSE(std::filesystem::exists(dir / "TimeNum.log"));
    for (int i = 0; i < kRankedEntries; ++i) ASSERT_EQ(t[i].time, kEmptyEntryTime) << i;
    for (float v : t.bestLaps()) EXPECT_EQ(v, kEmptyBestLap);
    EXPECT_EQ(t.runCounter(), 0);
    EXPECT_EQ(t.letterCase(), LetterCase::Capitals);
}

// Writes a table with a counter, last name, letter case and best laps, then appends junk after it;
// LettersOnly must read TimeLorS.log and ignore what follows the table.
TEST(TopTableLoad, KeepsStoredValuesAndIgnoresBytesAfterTheTable) {
    TempDir dir;
    TopTable t = emptyTable();
    t[0] = run(30.0f);
    t[0].name = "me";
    t.setRunCounter(42);
    t.setLastName("me");
    t.setLetterCase(LetterCase::Small);
    t[BestLapsSlot1].laps = {5.0f, 5.5f, 6.0f, 6.5f, 7.0f};
    // Zero laps in the second best-laps slot must come back as kEmptyBestLap (best[5..9]), not as
    // zero times that would beat every real lap.
    t[BestLapsSlot2].laps = {};  // second half never filled: reads as empty places
    std::string bytes = formatTopTable(t) + "trailing garbage";
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", bytes));

    TopTable back = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(back[0], t[0]);
    EXPECT_EQ(back[1].time, kEmptyEntryTime);
    EXPECT_EQ(back.runCounter(), 42);
    EXPECT_EQ(back.lastName(), "me");
    EXPECT_EQ(back.letterCase(), LetterCase::Small);
    PlaceList best = back.bestLaps();
    EXPECT_EQ(best[0], 5.0f);
    EXPECT_EQ(best[4], 7.0f);
    for (int k = 5; k < 10; ++k) EXPECT_EQ(best[k], kEmptyBestLap);
}

// The file is written as TimeALL.log; LoadTopTable for AllKeys must still find it, and
// WriteTopTable must update that file rather than add a second one spelled differently.
TEST(TopTableLoad, FileNameIsMatchedWithoutRegardToCase) {
    TempDir dir;
    TopTable t = emptyTable();
    t[0] = run(44.0f);
    ASSERT_TRUE(replaceFile(dir / "TimeALL.log", formatTopTable(t)));
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::AllKeys)[0].time, 44.0f);

    t[0].time = 43.0f;
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::AllKeys, t));
    EXPECT_FALSE(std::filesystem::exists(dir / "TimeAll.log"));  // no second file
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::AllKeys)[0].time, 43.0f);
}

// 3 × 48 + 10 bytes keeps three whole entries and part of the fourth; parsing leaves zeros in the
// rest, and prepareEmptyValues must replace them.
TEST(TopTableLoad, ShortFileLeavesNoZeroTimesAmongTheEntries) {
    // A file cut after three entries: the rest reads as zero and must not sit
    // in the table as entries nothing can beat or pass.
    TopTable t = emptyTable();
    t[0] = run(30.0f);
    t[1] = run(31.0f);
    t[2] = run(32.0f);
    std::string bytes = formatTopTable(t);
    bytes.resize(3 * 48 + 10);
    TopTable back = parseTopTable(bytes);
    prepareEmptyValues(back);
    EXPECT_EQ(back[2].time, 32.0f);
    for (int i = 3; i < kRankedEntries; ++i) ASSERT_EQ(back[i].time, kEmptyEntryTime) << i;
    // With slots 3 on empty, a 40 s run lands right after the three real entries at place 3; a
    // leftover zero would have sorted before it.
    Ranking r = RankRun(back, run(40.0f), false);
    EXPECT_EQ(r.place, 3);
}

// Each bad value goes into slot 1 and, except zero, into slot 0 as well; after preparing, real
// entries must still be sorted ahead of emptied ones.
TEST(TopTableLoad, DamagedTimesNeverRankFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, -5.0f, 0.0f, 1e-20f, 0.5f, 1e20f, 482.0f}) {
        TopTable t = emptyTable();
        t[0] = run(30.0f);
        t[1] = run(bad);
        t[2] = run(35.0f);
        t[0].time = bad == 0.0f ? 30.0f : bad;  // slot 0 damaged too (except the 0 case)
        TopTable back = parseTopTable(formatTopTable(t));
        prepareEmptyValues(back);
        for (int i = 0; i < kRankedEntries; ++i) {
            // Every slot, whether real or emptied, must end finite, at least 1 s and not faster
            // than the slot before it.
            ASSERT_TRUE(std::isfinite(back[i].time) && back[i].time >= 1.0f) << bad << " at " << i;
            if (i > 0) {
                ASSERT_LE(back[i - 1].time, back[i].time) << bad << " at " << i;
            }
        }
        // With slots 0 and 1 both damaged, 35.0 is the only real time left and becomes first; when
        // only slot 1 held zero, 30.0 stays first.
        EXPECT_EQ(back[0].time, bad == 0.0f ? 30.0f : 35.0f) << bad;
        // A real run slower than the real best does not become first.
        if (bad == 0.0f) {
            EXPECT_EQ(RankRun(back, run(33.0f), false).place, 1);
        }
    }
}

// Damaged places in the top-speed and first-key lists must read as 0; best laps that are NaN, tiny
// or huge read as kEmptyBestLap, while slow but real laps such as 97.9 and 250 stay.
TEST(TopTableLoad, DamagedListPlacesReadAsEmpty) {
    TopTable t = emptyTable();
    t[TopSpeedSlot1].laps[0] = std::numeric_limits<float>::infinity();
    t[FirstKeySlot1].laps[0] = -1.0f;
    // A slow typist's laps stay: 97.9 s under the lap limit, a last lap of 250 s.
    t[BestLapsSlot1].laps = {5.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 97.9f, 250.0f};
    t[BestLapsSlot2].laps[0] = 1e20f;
    TopTable back = parseTopTable(formatTopTable(t));
    prepareEmptyValues(back);
    EXPECT_EQ(back.topSpeedList()[0], 0.0f);
    EXPECT_EQ(back.firstKeyList()[0], 0.0f);
    PlaceList best = back.bestLaps();
    EXPECT_EQ(best[0], 5.0f);
    EXPECT_EQ(best[1], kEmptyBestLap);
    EXPECT_EQ(best[2], kEmptyBestLap);
    EXPECT_EQ(best[3], 97.9f);
    EXPECT_EQ(best[4], 250.0f);
    EXPECT_EQ(best[5], kEmptyBestLap);
}

// One ranking case: the times for slots 0 on, the run's time, and the expected place (slot index,
// where 0 means a new best and 100 means not placed), tie count, shown rank and tie flag.
struct RankCase {
    const char* what;
    std::vector<float> times;  // slots 0…, rest empty
    float run;
    int place, tieCount, shownRank;
    bool tie;
};

class RankRunCases : public ::testing::TestWithParam<RankCase> {};

// Each case runs on a fresh prepared table; shownRank and the stored time are checked only when
// the run was placed.
TEST_P(RankRunCases, PlacesTheRun) {
    const RankCase& c = GetParam();
    TopTable t = emptyTable();
    for (std::size_t i = 0; i < c.times.size(); ++i) t[static_cast<int>(i)].time = c.times[i];
    Ranking r = RankRun(t, run(c.run), false);
    EXPECT_EQ(r.place, c.place);
    EXPECT_EQ(r.tieCount, c.tieCount);
    EXPECT_EQ(r.tie, c.tie);
    if (r.placed()) {
        EXPECT_EQ(r.shownRank(), c.shownRank);
        EXPECT_EQ(t[r.place].time, c.run);
    }
}

// Examples: in {20,21,25,25,25,26} a 25 goes after the three equal entries to slot 5 with tieCount
// 3 and shown rank 3. In {20,21,22} a 21.5 gets place 2, shown rank 3. Times under 1 s, NaN,
// negative, or equal to kEmptyEntryTime give place 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankRunCases,
    ::testing::Values(RankCase{"empty table", {}, 50.0f, 0, 0, 1, false},
                      RankCase{"equal to the best", {30.0f, 31.0f}, 30.0f, 1, 1, 1, true},
                      RankCase{"equal to slots 2-4", {20, 21, 25, 25, 25, 26}, 25.0f, 5, 3, 3, true},
                      RankCase{"every entry above equal", {25, 25, 25}, 25.0f, 3, 3, 1, true},
                      RankCase{"between entries", {20, 21, 22}, 21.5f, 2, 0, 3, false},
                      RankCase{"after the last entry", {20, 21}, 40.0f, 2, 0, 3, false},
                      RankCase{"equal to the empty time", {}, kEmptyEntryTime, 100, 0, 0, false},
                      RankCase{"not a number", {20}, std::numeric_limits<float>::quiet_NaN(), 100, 0, 0, false},
                      RankCase{"zero", {20}, 0.0f, 100, 0, 0, false},
                      RankCase{"under a second", {20}, 0.9f, 100, 0, 0, false},
                      RankCase{"one second", {20}, 1.0f, 0, 0, 1, false},
                      RankCase{"negative", {20}, -3.0f, 100, 0, 0, false}),
    [](const auto& info) {
        // Parameter names in gtest may hold only letters, digits and underscores, so every other
        // character of the description becomes '_'.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// 100 ranked entries timed 20.0, 20.5 … 69.5 (slot i holds 20 + 0.5·i) and named n0 to n99, so
// every slot is filled and every shift can be seen.
TopTable fullTable() {
    TopTable t = emptyTable();
    for (int i = 0; i < kRankedEntries; ++i) {
        t[i] = run(20.0f + static_cast<float>(i) * 0.5f);
        t[i].name = "n" + std::to_string(i);
    }
    return t;
}

// 21.25 falls between slot 2 (21.0) and slot 3 (21.5), so it takes place 3; slots 3–98 move down
// whole, and the old slot 99 (69.5) is lost.
TEST(RankRun, FullTableDropsEntry99AndMovesWholeEntries) {
    TopTable t = fullTable();
    const TopTable before = t;
    // The run carries its own laps and misses, and true as the third argument; the new entry must
    // keep these, start with an empty name, and get " *" added to its date.
    Ranking r = RankRun(t, run(21.25f, {4, 4, 4, 4, 5.25f}, 7), true);
    EXPECT_EQ(r.place, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], before[i]);
    for (int i = 4; i < kRankedEntries; ++i) ASSERT_EQ(t[i], before[i - 1]) << i;
    EXPECT_EQ(t[3].name, "");
    EXPECT_EQ(t[3].misses, 7);
    EXPECT_EQ(t[3].laps[4], 5.25f);
    EXPECT_EQ(t[3].date, "13.10.26 *");                                                // BackSpaceOnMiss was on
    for (int s = kRankedEntries; s < kTopTableSlots; ++s) EXPECT_EQ(t[s], before[s]);  // not a new best
}

// 69.5 equals the last entry and would go after it, past slot 99; like the slower times, it places
// nowhere, reports no tie and leaves the table untouched.
TEST(RankRun, SlowerThanOrEqualToEntry99LeavesTableUnchanged) {
    for (float time : {69.5f, 70.0f, 500.0f}) {
        TopTable t = fullTable();
        const TopTable before = t;
        Ranking r = RankRun(t, run(time), false);
        EXPECT_FALSE(r.placed()) << time;
        EXPECT_EQ(r.tieCount, 0);
        EXPECT_EQ(t, before) << time;
    }
}

// 69.4 beats only slot 99 (69.5), so it replaces that entry and nothing above it moves.
TEST(RankRun, PlacedAt99ReplacesOnlyTheLastEntry) {
    TopTable t = fullTable();
    const TopTable before = t;
    Ranking r = RankRun(t, run(69.4f), false);
    EXPECT_EQ(r.place, 99);
    for (int i = 0; i < 99; ++i) ASSERT_EQ(t[i], before[i]);
    EXPECT_EQ(t[99].time, 69.4f);
}

// A new best gives LastPlacesSlot the run's time and the fixed mark values asserted below, while
// its laps, which hold the list places, stay as they were.
TEST(RankRun, NewBestSetsTheMarksOfSlot107) {
    TopTable t = tableWith({30.0f});
    t[LastPlacesSlot].laps = {1, 2, 3, 0, 1};
    Ranking r = RankRun(t, run(29.5f), false);
    EXPECT_TRUE(r.newBest());
    EXPECT_EQ(t[LastPlacesSlot].time, 29.5f);
    EXPECT_EQ(t[LastPlacesSlot].misses, 2);
    EXPECT_EQ(t[LastPlacesSlot].date, "200");
    EXPECT_EQ(t[LastPlacesSlot].laps, (std::array<float, 5>{1, 2, 3, 0, 1}));  // the places stay
}

// 26.9 falls after slot 13 (26.5) and before slot 14 (27.0): place 14 is shown as rank 15, the
// last rank that gets a name.
TEST(RankRun, NameRuleOfRanksOneToFifteen) {
    TopTable t = fullTable();
    t.setLastName("old");
    Ranking r = RankRun(t, run(26.9f), false);  // after entry 13 (26.5): place 14, rank 15
    ASSERT_EQ(r.place, 14);
    ASSERT_TRUE(r.getsName());
    // An empty text stores the given time-of-day string as the name and also empties the last
    // entered name.
    nameEntry(t, r.place, "", "09:05:03");
    EXPECT_EQ(t[14].name, "09:05:03");
    EXPECT_EQ(t.lastName(), "");  // the last entered name follows the text, also when empty

    r = RankRun(t, run(20.1f), false);
    nameEntry(t, r.place, "たろう", "09:06:00");
    EXPECT_EQ(t[1].name, "たろう");
    EXPECT_EQ(t.lastName(), "たろう");

    r = RankRun(t, run(20.2f), false);
    // nameEntryCompact asks nothing: it uses the last entered name, or the time-of-day string when
    // that name is empty.
    nameEntryCompact(t, r.place, "09:07:00");
    EXPECT_EQ(t[2].name, "たろう");
    t.setLastName("");
    r = RankRun(t, run(20.3f), false);
    nameEntryCompact(t, r.place, "09:08:00");
    EXPECT_EQ(t[3].name, "09:08:00");

    // Rank 16 and below: no name, and nameEntry leaves it alone.
    r = RankRun(t, run(25.6f), false);  // 15 entries at or below it now
    ASSERT_EQ(r.place, 15);
    EXPECT_FALSE(r.getsName());
    nameEntry(t, r.place, "x", "09:09:00");
    EXPECT_EQ(t[15].name, "");
    EXPECT_EQ(t.lastName(), "");
}

// Key use is stored in KeyUseSlot's laps only for a Digits run at place 0; place 1, or place 0 in
// another mode, leaves the slot at zero.
TEST(RankRun, KeyUseOfANewBestInTheDigitsModeOnly) {
    const std::array<std::int32_t, 5> use{150, 20, 25, 3, 2};
    TopTable t = emptyTable();
    storeKeyUse(t, PracticeMode::Digits, Ranking{0, 0, false}, use);
    EXPECT_EQ(t[KeyUseSlot].laps, (std::array<float, 5>{150, 20, 25, 3, 2}));
    TopTable u = emptyTable();
    storeKeyUse(u, PracticeMode::Digits, Ranking{1, 0, false}, use);
    storeKeyUse(u, PracticeMode::LettersOnly, Ranking{0, 0, false}, use);
    EXPECT_EQ(u[KeyUseSlot].laps, (std::array<float, 5>{}));
}

// Gives every key the same interval and sets the total to 200 times it; tests then override single
// intervals without changing the total.
DetailRecord intervals(float all) {
    DetailRecord d;
    d.intervals.fill(all);
    d.time = all * 200;
    return d;
}

// Speeds are 600000 divided by the seconds taken by ten keys in a row: the 0.05 s block gives
// 600000 / 0.5 = 1200000, and the 0.4 s block gives 600000 / 4 = 150000.
TEST(SpeedLists, FirstRunFillsPlaceZeroOfEachList) {
    TopTable t = emptyTable();
    DetailRecord d = intervals(0.2f);
    for (int i = 50; i < 60; ++i) d.intervals[i] = 0.05f;   // fastest ten keys: 0.5 s
    for (int i = 100; i < 110; ++i) d.intervals[i] = 0.4f;  // slowest ten keys: 4 s
    d.intervals[0] = 0.35f;
    SpeedListPlaces p = UpdateSpeedLists(t, d);
    EXPECT_EQ(p.topSpeed, 0);
    EXPECT_EQ(p.slowSpeed, 0);
    EXPECT_EQ(p.firstKey, 0);
    EXPECT_FLOAT_EQ(t.topSpeedList()[0], 1200000.0f);
    EXPECT_FLOAT_EQ(t.slowSpeedList()[0], 150000.0f);
    EXPECT_EQ(t.topSpeedList()[1], 0.0f);
    PlaceList first = t.firstKeyList();
    EXPECT_EQ(first[0], 0.35f);
    for (int k = 1; k < 10; ++k) EXPECT_EQ(first[k], kEmptyFirstKey);
    // LastPlacesSlot's laps record the place each list gave the run: 0 here for the top-speed and
    // first-key lists.
    EXPECT_EQ(t[LastPlacesSlot].laps[0], 0.0f);
    EXPECT_EQ(t[LastPlacesSlot].laps[2], 0.0f);
    // Slot 101 holds places 1-5, slot 105 and 110 the first-key halves.
    EXPECT_FLOAT_EQ(t[TopSpeedSlot1].laps[0], 1200000.0f);
    EXPECT_EQ(t[FirstKeySlot2].laps[4], kEmptyFirstKey);
}

// With every interval 0.1 s, ten keys take 1 s for 600000, which beats 900 and shifts the list
// down, dropping 100. The first key, 0.3, ties place 1 and goes after it to place 2, dropping 1.1.
TEST(SpeedLists, InsertsInOrderAndRecordsThePlaceOrNone) {
    TopTable t = emptyTable();
    t.setTopSpeedList({900, 800, 700, 600, 500, 400, 300, 200, 150, 100});
    t.setFirstKeyList({0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f});
    // Ten keys in 1 s: 600000 / 1 = 600000 — far above 900: place 0.
    DetailRecord d = intervals(0.1f);
    d.intervals[0] = 0.3f;  // equal to place 1: goes after it
    SpeedListPlaces p = UpdateSpeedLists(t, d);
    EXPECT_EQ(p.topSpeed, 0);
    EXPECT_EQ(t.topSpeedList()[1], 900.0f);
    EXPECT_EQ(t.topSpeedList()[9], 150.0f);
    EXPECT_EQ(p.firstKey, 2);
    EXPECT_EQ(t.firstKeyList()[2], 0.3f);
    EXPECT_EQ(t.firstKeyList()[9], 1.0f);

    // A first key slower than all ten places: none, list unchanged.
    const PlaceList before = t.firstKeyList();
    d.intervals[0] = 5.0f;
    p = UpdateSpeedLists(t, d);
    EXPECT_EQ(p.firstKey, kNotPlaced);
    EXPECT_EQ(t.firstKeyList(), before);
    // When a list places nothing, the run's recorded place in LastPlacesSlot is 100.
    EXPECT_EQ(t[LastPlacesSlot].laps[2], 100.0f);
}

// Ten zero intervals make a ten-key time of zero, which has no finite speed, so the top-speed list
// keeps its empty 0. The slow list still gets 600000 / 2 = 300000 from the 0.2 s keys.
TEST(SpeedLists, TenKeysInOneClockTickGiveNoTopSpeed) {
    TopTable t = emptyTable();
    DetailRecord d = intervals(0.2f);
    for (int i = 0; i < 10; ++i) d.intervals[i] = 0.0f;
    SpeedListPlaces p = UpdateSpeedLists(t, d);
    EXPECT_EQ(p.topSpeed, kNotPlaced);
    for (float v : t.topSpeedList()) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(t.topSpeedList()[0], 0.0f);
    EXPECT_EQ(p.slowSpeed, 0);
    EXPECT_FLOAT_EQ(t.slowSpeedList()[0], 300000.0f);
    EXPECT_EQ(t[LastPlacesSlot].laps[0], 100.0f);
    // A first key in the GO tick counts as one millisecond.
    EXPECT_EQ(t.firstKeyList()[0], 0.001f);

    // With every interval zero, no ten-key window has a finite speed, so neither speed list places
    // the run.
    DetailRecord zero = intervals(0.0f);
    p = UpdateSpeedLists(t, zero);
    EXPECT_EQ(p.topSpeed, kNotPlaced);
    EXPECT_EQ(p.slowSpeed, kNotPlaced);
}

// Best laps are one sorted list of ten places split over BestLapsSlot1 and BestLapsSlot2. A new
// lap goes before larger values and after equal ones, and anything past place 10 drops.
TEST(BestLaps, LapsGoInOrderBeforeLargerValuesAndAfterEqualOnes) {
    TopTable t = emptyTable();
    UpdateBestLaps(t, run(30.35f, {6.1f, 6.0f, 5.9f, 6.2f, 6.05f}));
    PlaceList b = t.bestLaps();
    EXPECT_EQ(b, (PlaceList{5.9f, 6.0f, 6.05f, 6.1f, 6.2f, kEmptyBestLap, kEmptyBestLap, kEmptyBestLap, kEmptyBestLap,
                            kEmptyBestLap}));
    // The new 6.0 goes after the stored 6.0, and the four 7.0 laps fill the last four empty
    // places.
    UpdateBestLaps(t, run(0, {6.0f, 7.0f, 7.0f, 7.0f, 7.0f}));
    b = t.bestLaps();
    EXPECT_EQ(b, (PlaceList{5.9f, 6.0f, 6.0f, 6.05f, 6.1f, 6.2f, 7.0f, 7.0f, 7.0f, 7.0f}));
    // The 5.0 enters first, pushing out the last 7.0; the 9.0 laps are larger than every place and
    // never enter.
    UpdateBestLaps(t, run(0, {5.0f, 9.0f, 9.0f, 9.0f, 9.0f}));
    b = t.bestLaps();
    EXPECT_EQ(b[0], 5.0f);
    EXPECT_EQ(b[9], 7.0f);  // the last 7.0 dropped out
    EXPECT_EQ(t[BestLapsSlot2].laps[4], 7.0f);
}

// InterruptedWrites makes writes fail for as long as it lives. The failed write must leave
// TimeLandS.log byte-for-byte as before, and a later write must succeed normally.
TEST(TopTableWrite, InterruptedWriteLeavesTheOldFileIntact) {
    TempDir dir;
    TopTable t = fullTable();
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::MixedCase, t));
    const auto before = readFile(dir / "TimeLandS.log");

    TopTable changed = t;
    RankRun(changed, run(10.0f), false);
    {
        test::InterruptedWrites kill;
        EXPECT_FALSE(WriteTopTable(dir.path(), PracticeMode::MixedCase, changed));
    }
    EXPECT_EQ(readFile(dir / "TimeLandS.log"), before);
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::MixedCase), t);

    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::MixedCase, changed));
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::MixedCase)[0].time, 10.0f);
}

// Takes away the owner's write permission from the stored file; WriteTopTable must still report
// success and the new table must load.
TEST(TopTableWrite, ReadOnlyFileIsReplaced) {
    TempDir dir;
    TopTable t = emptyTable();
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, t));
    std::filesystem::permissions(dir / "TimeLorS.log",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    t[0] = run(33.0f);
    EXPECT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, t));
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::LettersOnly)[0].time, 33.0f);
}

// readStoredBest reads the file on each call: missing gives kEmptyEntryTime, and a stored NaN in
// slot 0 is prepared to the empty time rather than returned.
TEST(TopTableRead, StoredBestIsReadFreshAndPrepared) {
    TempDir dir;
    EXPECT_EQ(readStoredBest(dir.path(), PracticeMode::LettersOnly).time, kEmptyEntryTime);
    TopTable t = emptyTable();
    t[0] = run(31.5f);
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, t));
    EXPECT_EQ(readStoredBest(dir.path(), PracticeMode::LettersOnly).time, 31.5f);
    t[0].time = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, t));
    EXPECT_EQ(readStoredBest(dir.path(), PracticeMode::LettersOnly).time, kEmptyEntryTime);
}

}  // namespace
}  // namespace kf
