/*
 * Tests the heavy-data pipeline from collecting to display. HeavyCollector keeps, for each
 * position and across all laps, the kHeavyListCap smallest texts in byte order. formatHeavyCache
 * and parseHeavyCache write and read those lists as fields that each carry a two-byte length, and
 * report damage through the `whole` flag. gatherHeavyData scans dated day files under a temporary
 * folder and reuses a dated .kfn cache, replacing it when it writes a new one. It also reports
 * progress, cancellation, damaged caches and files with unusable laps. heavyRunSide,
 * applyHeavyLists and ShowBestRecordN then turn one run's texts and the lists into view rows.
 */
#include "analysis/heavy_data.h"

#include <gtest/gtest.h>

#include <random>

#include "analysis/heavy_view.h"
#include "core/file_io.h"
#include "core/format.h"
#include "history_lines.h"
#include "practice/grading.h"
#include "records/history.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using M = PracticeMode;
namespace fs = std::filesystem;

// Hundredths to seconds with three decimals, right-aligned to six characters: 601 gives " 6.010",
// the width every lap text in these tests has.
std::string lapText(int hundredths) { return alignRight(formatNumber(hundredths / 100.0, "#0.000"), 6); }

TEST(HeavyCollector, KeepsTheSmallestWithinTheCap) {
    HeavyCollector c;
    // 9999 texts from the largest down, then the 10000th addition.
    for (int i = 0; i < 9999; ++i) c.addTotal(alignRight(std::to_string(20000 - i), 7));
    // The 10000th text pushes the largest, "  20000", out; its leading blanks sort before any
    // digit, so it comes first.
    c.addTotal("    100");
    // Larger than every kept text while the list is full, so it never enters and "  19999" stays
    // last.
    c.addTotal("  99999");  // larger than all: dropped at once
    HeavyLists lists = c.finish();
    ASSERT_EQ(lists.totals().size(), kHeavyListCap);
    EXPECT_EQ(lists.totals().front(), "    100");
    EXPECT_EQ(lists.totals().back(), "  19999") << "the largest entry went out";
    EXPECT_TRUE(std::is_sorted(lists.totals().begin(), lists.totals().end()));
}

// All laps are kept by position while collecting: the 9999 smallest of all
// come out the same as from one list of every lap, ties included.
TEST(HeavyCollector, AllLapsAreTheSmallestOfEveryPosition) {
    HeavyCollector c;
    std::vector<std::string> every;
    // A fixed seed makes the laps and the expected list the same on every run.
    std::mt19937 random(5);
    // Few distinct values, skewed by position, so ties cross the cap.
    for (int run = 0; run < 6000; ++run) {
        for (int j = 1; j <= 5; ++j) {
            // Position j gives 600 + 10j plus 0 to 39 hundredths, so lap 1 spans " 6.100" to "
            // 6.490". Neighbouring positions overlap, and with 30000 laps over few values the cap
            // falls inside a run of equal texts.
            const std::string text = lapText(600 + 10 * j + static_cast<int>(random() % 40));
            // The fixed-width entry point, given six characters of the text's buffer; it must rank
            // the same as addLap.
            c.addLapAt<6>(j, text.data());
            every.push_back(text);
        }
    }
    // "7.0" begins with a digit where the others begin with a blank, so it sorts after all 30000
    // and is cut by the resize below.
    c.addLap(2, "7.0");  // a text of another width, by the general way
    every.push_back("7.0");
    std::sort(every.begin(), every.end());
    // Sorting everything and keeping the first kHeavyListCap is the reference the collector must
    // match.
    every.resize(kHeavyListCap);
    EXPECT_EQ(c.finish().allLaps, every);
}

TEST(HeavyCollector, LongAndShortTextsInOneOrder) {
    // Texts of a hand-edited file can be longer than a time; the order stays the byte order.
    HeavyCollector c;
    for (const char* t : {" 7.1000000", " 7.1", "10.000", " 7.100", " 7.0999999",
                          "\xff\xfe"
                          "9",
                          " 7.10"})
        c.addTotal(t);
    // Byte order, not numeric: a text that is a prefix of a longer one comes first (" 7.1" before
    // " 7.10"), and the text with high bytes sorts after every digit.
    EXPECT_EQ(c.finish().totals(),
              (std::vector<std::string>{" 7.0999999", " 7.1", " 7.10", " 7.100", " 7.1000000", "10.000",
                                        "\xff\xfe"
                                        "9"}));
}

TEST(HeavyCache, RoundTripByteForByte) {
    HeavyCollector c;
    // Thirty totals from " 30.000" to " 32.900", seven wide, and laps 600 + 7i + j hundredths, six
    // wide, at positions 1 to 5.
    for (int i = 0; i < 30; ++i) {
        c.addTotal(alignRight(formatNumber(30 + i / 10.0, "#0.000"), 7));
        for (int j = 1; j <= 5; ++j) c.addLap(j, lapText(600 + 7 * i + j));
    }
    const HeavyLists lists = c.finish();
    const std::string bytes = formatHeavyCache(lists);
    // Entry 0: total, laps 1 … 5, three empty fields, the fastest lap.
    std::string head("\x07\x00", 2);
    head += " 30.000";
    // Lap 1 of run 0 is 601 hundredths, so the second field is six bytes of " 6.010".
    head += std::string("\x06\x00", 2) + " 6.010";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // Every one of the kHeavyCacheEntries entries has ten fields with a two-byte length, even when
    // empty. The text bytes are 30 totals of 7 plus 150 laps of 6, counted twice: once by
    // position, once in the all-laps list.
    EXPECT_EQ(bytes.size(), kHeavyCacheEntries * 10 * 2 + 30 * 7 + 30 * 5 * 6 * 2);
    bool whole = false;
    const HeavyLists back = parseHeavyCache(bytes, &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(back, lists);
    // Formatting what was read gives back the same bytes, so a cache can be read and rewritten
    // without change.
    EXPECT_EQ(formatHeavyCache(back), bytes);
}

TEST(HeavyCache, DamagedFilesNeverCrash) {
    HeavyCollector c;
    c.addTotal(" 30.000");
    c.addLap(1, " 6.000");
    const std::string good = formatHeavyCache(c.finish());
    bool whole = true;
    // Half the file ends inside the run of length fields, so parsing stops early and clears
    // `whole`.
    parseHeavyCache(good.substr(0, good.size() / 2), &whole);
    EXPECT_FALSE(whole) << "truncated";
    std::string pastEnd = good.substr(0, 20);
    // The first length field is set to its largest byte values, pointing far past the 20 bytes
    // kept. Parsing must refuse it, not read beyond the string.
    pastEnd[0] = '\xff';
    pastEnd[1] = '\xff';
    EXPECT_TRUE(parseHeavyCache(pastEnd, &whole).totals().empty());
    EXPECT_FALSE(whole) << "a length pointing past the end";
    bool extraWhole = false;
    // The second copy lies past the entry count, so it is not read: one total, and `whole` stays
    // true.
    EXPECT_EQ(parseHeavyCache(good + good, &extraWhole).totals().size(), 1u) << "entries after 10000 ignored";
    EXPECT_TRUE(extraWhole);
}

// Lists of both sides across the cap, with ties and texts of other widths:
// the 9999 smallest in byte order, as sorting all of them would keep.
TEST(HeavyCache, MergeKeepsTheSmallestOfBoth) {
    std::mt19937 random(11);
    auto texts = [&](std::size_t n) {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < n; ++i) {
            std::string t = lapText(600 + static_cast<int>(random() % 300));
            // About one text in fifty gets two more digits, so the sides mix widths and the result
            // cannot follow from numeric value alone.
            if (random() % 50 == 0) t += "00";  // a hand-edited, longer text
            v.push_back(t);
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    // Cases: one side full, both full, the other side full, each side empty, and two halves that
    // cross the cap only when joined.
    for (const auto& [left, right] : {std::pair<std::size_t, std::size_t>{9999, 300}, {9999, 9999}, {500, 9999},
                                      {0, 20}, {20, 0}, {6000, 6000}}) {
        const std::vector<std::string> a = texts(left), b = texts(right);
        HeavyLists x, y;
        x.allLaps = TextList(a);
        y.allLaps = TextList(b);
        std::vector<std::string> expected = a;
        expected.insert(expected.end(), b.begin(), b.end());
        std::sort(expected.begin(), expected.end());
        // The min keeps the short cases, such as 0 + 20, from growing the expected list with empty
        // strings.
        expected.resize(std::min(expected.size(), kHeavyListCap));
        EXPECT_EQ(mergeCapped(x, y).allLaps, expected) << left << " + " << right;
    }
}

// A cache written out of order by hand is read sorted.
TEST(HeavyCache, AnUnsortedCacheIsReadSorted) {
    HeavyLists lists;
    // Position 0 holds the totals, as totals() shows; they are put in deliberately out of order.
    lists.byPosition[0] = {" 40.000", " 30.000", " 35.000"};
    bool whole = false;
    EXPECT_EQ(parseHeavyCache(formatHeavyCache(lists), &whole).totals(),
              (std::vector<std::string>{" 30.000", " 35.000", " 40.000"}));
    EXPECT_TRUE(whole);
}

TEST(HeavyRunSide, LapsWithoutTheSlowest) {
    HeavyRunTexts in;
    in.mode = M::LettersOnly;
    // The time text carries a unit after a blank, and the view shows only the number.
    in.time = "36.100 秒";
    in.laps = {"7.100", "7.300", "7.000", "7.500", "7.200"};
    const HeavyView v = heavyRunSide(in);
    EXPECT_EQ(v.rows[0].time, "36.100");
    // 332.41 is 12000 / 36.1, and rows[3] is 2400 / 7.000 for lap 3 alone.
    EXPECT_EQ(v.rows[0].speed, "332.41");
    EXPECT_EQ(v.rows[3].speed, "342.86");
    // Without the slowest lap (lap 4, 7.500), the other four sum to 28.600; scaled by 5/4 that is
    // 35.750.
    EXPECT_EQ(v.rows[9].time, "35.750");
    EXPECT_EQ(v.without1, "w/o 4");
    // Without laps 4 and 2 (7.500 and 7.300), the remaining three sum to 21.300; scaled by 5/3
    // that is 35.500.
    EXPECT_EQ(v.rows[10].time, "35.500");
    EXPECT_EQ(v.without2, "w/o 2 4");
    EXPECT_EQ(v.rows[9].level, std::string(GradeTime(M::LettersOnly, 35.75).code));
    in.laps = {"7.000", "7.000", "7.000", "7.000", "7.000"};
    // When all laps are equal, the highest-numbered ones are dropped as the slowest.
    EXPECT_EQ(heavyRunSide(in).without2, "w/o 4 5") << "ties: the lower number counts as faster";
}

struct GatherFixture : ::testing::Test {
    test::TempDir dir;
    // The history folder inside the temporary directory; the cache files are written there too.
    fs::path folder = historyFolder(dir.path());
    const Date today{2013, 10, 26};

    void day(const std::string& name, const std::vector<std::array<float, 5>>& runs, M mode = M::LettersOnly) {
        std::vector<std::string> lines;
        for (const auto& laps : runs) lines.push_back(test::runLine(mode, laps));
        // Each day also gets one Digits run with laps of 1, which would be the fastest of all if
        // the mode filter let it through.
        lines.push_back(test::runLine(M::Digits, {1, 1, 1, 1, 1}));  // another mode: never counted
        test::writeHistory(folder, name, lines);
    }
    std::vector<std::string> kfnFiles() {
        std::vector<std::string> out;
        // Any name containing ".kfn" counts, so caches that were set aside as ".kfn.damaged" are
        // listed as well.
        for (const auto& e : fs::directory_iterator(folder))
            if (const std::string name = e.path().filename().string(); name.find(".kfn") != std::string::npos)
                out.push_back(name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(GatherFixture, FirstGatheringScansAllAndCachesAllButToday) {
    day("131024t.txt", {{8, 8, 8, 8, 8}});
    day("131025t.txt", {{7, 7, 7, 7, 7}, {9, 9, 9, 9, 9}});
    day("131026t.txt", {{6, 6, 6, 6, 6}});
    // The "e" file holds aborted runs; it is not scanned, so filesScanned counts only the three
    // finished days.
    day("131026e.txt", {{5, 5, 5, 5, 5}});  // aborted runs are not counted
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, today);
    EXPECT_FALSE(r.usedCache);
    EXPECT_EQ(r.filesScanned, 3u);
    // Today's 30.000 is listed with the others, and allLaps has five laps for each of the four
    // runs.
    EXPECT_EQ(r.lists.totals(), (std::vector<std::string>{" 30.000", " 35.000", " 40.000", " 45.000"}));
    EXPECT_EQ(r.lists.allLaps.size(), 20u);
    // A single cache named for today is written, holding only the days before today.
    EXPECT_EQ(kfnFiles(), (std::vector<std::string>{"1310260.kfn"}));
    bool whole = false;
    const HeavyLists cached = parseHeavyCache(*readFile(folder / "1310260.kfn"), &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(cached.totals(), (std::vector<std::string>{" 35.000", " 40.000", " 45.000"})) << "today not cached";
}

TEST_F(GatherFixture, WithoutCacheTheRectanglesFillOnceEachInOrder) {
    // Forty consecutive days, from September 1 into October, one run each.
    for (int d = 0; d < 40; ++d) day(formatYyMmDd(addDays({2013, 9, 1}, d)) + "t.txt", {{7, 7, 7, 7, 7}});
    std::vector<int> rects;
    int files = 0;
    GatherEvents events;
    events.progress = [&](int rect) {
        rects.push_back(rect);
        return true;
    };
    // between is called once per file and returns true to go on, so files ends at the count of day
    // files.
    events.between = [&] { return ++files > 0; };
    gatherHeavyData(dir.path(), M::LettersOnly, today, events);
    // Each progress rectangle is reported exactly once and in rising order, however many files
    // there are.
    EXPECT_EQ(rects, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(files, 40);
}

TEST_F(GatherFixture, SecondGatheringTheSameDayReadsOnlyToday) {
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    day("131026t.txt", {{6, 6, 6, 6, 6}});
    const GatherResult first = gatherHeavyData(dir.path(), M::LettersOnly, today);
    // Today's file is rewritten with a second run; the first gathering left today out of the
    // cache, so its 30.000 is not counted twice.
    day("131026t.txt", {{6, 6, 6, 6, 6}, {5, 5, 5, 5, 6}});
    std::vector<int> rects;
    GatherEvents events;
    events.progress = [&](int rect) {
        rects.push_back(rect);
        return true;
    };
    const GatherResult second = gatherHeavyData(dir.path(), M::LettersOnly, today, events);
    EXPECT_TRUE(second.usedCache);
    EXPECT_EQ(second.filesScanned, 1u);
    // 26.000 is today's new run (5+5+5+5+6), 30.000 is today's first run, and 35.000 comes from
    // the cache.
    EXPECT_EQ(second.lists.totals(), (std::vector<std::string>{" 26.000", " 30.000", " 35.000"}));
    // With the cache in use, progress stops at rectangle 8 instead of running to 14.
    EXPECT_EQ(rects, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(kfnFiles(), (std::vector<std::string>{"1310260.kfn"}));
}

TEST_F(GatherFixture, NewDaysAfterAnOldCacheAndTheOldCacheRemovedOnlyAfterTheNewIsWritten) {
    HeavyCollector c;
    c.addTotal(" 50.000");
    for (int j = 1; j <= 5; ++j) c.addLap(j, "10.000");
    fs::create_directories(folder);
    // A cache dated the 20th that holds a 50.000 total.
    ASSERT_TRUE(replaceFile(folder / "1310200.kfn", formatHeavyCache(c.finish())));
    // The 19th's 7.500 run would be the best if it were read. Its absence from the result shows
    // that days before the cache date come only from the cache.
    day("131019t.txt", {{1.5f, 1.5f, 1.5f, 1.5f, 1.5f}});  // older than the cache: already in it
    day("131020t.txt", {{8, 8, 8, 8, 8}});                 // the cache's own day: not in it
    day("131023t.txt", {{7, 7, 7, 7, 7}});
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 27});
    EXPECT_EQ(r.lists.totals(), (std::vector<std::string>{" 35.000", " 40.000", " 50.000"}));
    // The new cache for the 27th replaces the one from the 20th, which is removed only after the
    // new one is written.
    EXPECT_EQ(kfnFiles(), (std::vector<std::string>{"1310270.kfn"}));
}

TEST_F(GatherFixture, CancelKeepsTheOldCache) {
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 25});
    const std::string before = *readFile(folder / "1310250.kfn");
    day("131026t.txt", {{6, 6, 6, 6, 6}});
    GatherEvents events;
    int steps = 0;
    // The third progress call returns false, which cancels the gathering.
    events.progress = [&](int) { return ++steps < 3; };
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 27}, events);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(kfnFiles(), (std::vector<std::string>{"1310250.kfn"}));
    // The earlier cache stays byte for byte, and no cache for the 27th is written.
    EXPECT_EQ(*readFile(folder / "1310250.kfn"), before);
}

TEST_F(GatherFixture, DamagedCacheIsKeptAsideAndEverythingScanned) {
    day("131024t.txt", {{8, 8, 8, 8, 8}});
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    fs::create_directories(folder);
    // A file that already bears the ".damaged" name must be kept, not overwritten.
    ASSERT_TRUE(replaceFile(folder / "1310250.kfn.damaged", "an earlier one"));
    // A cache cut short: one seven-byte total, then a field with nothing after it.
    const std::string cut("\x07\x00 99.000\x05", 10);
    ASSERT_TRUE(replaceFile(folder / "1310250.kfn", cut));
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 26});
    EXPECT_FALSE(r.usedCache);
    EXPECT_EQ(r.damagedOriginal, "1310250.kfn");
    // The ".damaged" name is taken, so the cut cache is moved to the next free name, ending in
    // "-2".
    EXPECT_EQ(r.damagedCache, "1310250.kfn.damaged-2");
    // The 99.000 from the cut cache is not used; both days are scanned again.
    EXPECT_EQ(r.lists.totals(), (std::vector<std::string>{" 35.000", " 40.000"}));
    EXPECT_EQ(kfnFiles(), (std::vector<std::string>{"1310250.kfn.damaged", "1310250.kfn.damaged-2", "1310260.kfn"}));
    EXPECT_EQ(*readFile(folder / "1310250.kfn.damaged-2"), cut);
    EXPECT_EQ(*readFile(folder / "1310250.kfn.damaged"), "an earlier one");
}

TEST(HeavyTimes, OnlyTextsARunCanHave) {
    // Accepted texts: positive, below 1000, digits with at most one point, with blanks allowed
    // around them. Rejected: zero, any sign, exponents, commas, full-width digits, nan, inf and
    // blank text.
    for (const char* t : {" 35.000", " 7.000", "7", "0.5", "999.999", "  007.1  ", ".5"})
        EXPECT_TRUE(isRunTimeText(t)) << t;
    for (const char* t : {"", "      ", "    nan", "    inf", " -7.000", " 0.000", "0", "1000.000", "1e5", " 7.0.0",
                          "+7.000", "７.000", " 7,000"})
        EXPECT_FALSE(isRunTimeText(t)) << t;
}

// A cache entry no run can have: not whole, kept aside, the days scanned again,
// and the entry neither shown as the best nor written into the new cache.
TEST_F(GatherFixture, CacheEntriesNoRunCanHaveMakeItDamaged) {
    // Each of these totals fails isRunTimeText, so parsing drops it and marks the cache not whole.
    for (const char* bad : {"    nan", "   -inf", " -3.000", "  0.000", "1e+30"}) {
        SCOPED_TRACE(bad);
        fs::remove_all(folder);
        day("131024t.txt", {{8, 8, 8, 8, 8}});
        day("131025t.txt", {{7, 7, 7, 7, 7}});
        HeavyLists lists;
        // The bad text is put first; sorted in byte order it could otherwise be taken as the best
        // total.
        lists.byPosition[0] = {bad, " 35.000", " 40.000"};
        for (int j = 1; j <= 5; ++j) lists.byPosition[static_cast<std::size_t>(j)] = {" 7.000", " 8.000"};
        lists.allLaps = {" 7.000", " 7.000"};
        const std::string bytes = formatHeavyCache(lists);
        bool whole = true;
        EXPECT_EQ(parseHeavyCache(bytes, &whole).totals(), (std::vector<std::string>{" 35.000", " 40.000"}));
        EXPECT_FALSE(whole);
        ASSERT_TRUE(replaceFile(folder / "1310250.kfn", bytes));

        const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 26});
        EXPECT_FALSE(r.usedCache);
        EXPECT_EQ(r.damagedCache, "1310250.kfn.damaged");
        EXPECT_EQ(r.lists.totals(), (std::vector<std::string>{" 35.000", " 40.000"}));
        // A view built from empty run texts, so only the gathered lists fill the best column.
        HeavyView v = heavyRunSide({});
        applyHeavyLists(v, r.lists);
        EXPECT_EQ(v.rows[0].timeB, " 35.000");
        // The new cache is whole and holds only the rescanned totals, not the bad entry.
        EXPECT_EQ(parseHeavyCache(*readFile(folder / "1310260.kfn"), &whole).totals(), r.lists.totals());
        EXPECT_TRUE(whole);
        // The damaged cache is moved aside unchanged, so its bytes are still there to inspect.
        EXPECT_EQ(*readFile(folder / "1310250.kfn.damaged"), bytes);
    }
}

// Only files named as a date are day files. Names that sort after today's
// file must not make the first gathering cache today's runs, which the next
// gathering of the day would count again.
TEST_F(GatherFixture, OnlyFilesNamedAsADateCount) {
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    day("131026t.txt", {{6, 6, 6, 6, 6}});
    // Names that are not dates: letters, four digits, month 13, seven digits, a prefix before the
    // date.
    for (const char* other : {"zzzzzzt.txt", "2612t.txt", "131332t.txt", "1310266t.txt", "x131027t.txt"})
        day(other, {{5, 5, 5, 5, 5}});
    test::writeHistory(folder, "日記メモ2026.txt", {test::runLine(M::LettersOnly, {5, 5, 5, 5, 5})});
    EXPECT_EQ(finishedHistoryFiles(folder), (std::vector<std::string>{"131025t.txt", "131026t.txt"}));
    const std::vector<std::string> expected{" 30.000", " 35.000"};
    const GatherResult first = gatherHeavyData(dir.path(), M::LettersOnly, today);
    EXPECT_EQ(first.lists.totals(), expected);
    // The first gathering caches only the 25th. Caching a name that sorts after today's file would
    // have pulled today into the cache.
    EXPECT_EQ(parseHeavyCache(*readFile(folder / "1310260.kfn")).totals(), (std::vector<std::string>{" 35.000"}));
    const GatherResult second = gatherHeavyData(dir.path(), M::LettersOnly, today);
    EXPECT_TRUE(second.usedCache);
    // The second gathering reads today again from the file and gets the same totals, with nothing
    // counted twice.
    EXPECT_EQ(second.lists.totals(), expected);
}

// A day file dated after today (a clock set wrong once) counts at every
// gathering, like today's, but is never cached and so never counted twice.
TEST_F(GatherFixture, DaysAfterTodayCountOnceAndAreNotCached) {
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    day("131026t.txt", {{6, 6, 6, 6, 6}});
    day("261231t.txt", {{5, 5, 5, 5, 5}});
    const std::vector<std::string> expected{" 25.000", " 30.000", " 35.000"};
    EXPECT_EQ(gatherHeavyData(dir.path(), M::LettersOnly, today).lists.totals(), expected);
    // The cache holds only the 25th. The future day is left out, like today.
    EXPECT_EQ(parseHeavyCache(*readFile(folder / "1310260.kfn")).totals(), (std::vector<std::string>{" 35.000"}));
    const GatherResult next = gatherHeavyData(dir.path(), M::LettersOnly, {2013, 10, 27});
    EXPECT_TRUE(next.usedCache);
    // On the 27th the cache still covers only the 25th; the 26th and the future day are scanned
    // again and counted once.
    EXPECT_EQ(next.lists.totals(), expected);
}

// A day file larger than the read buffer, starting with a line longer than
// it: every run is counted once, and the part of the long line past the
// buffer, which reads like a run line, is not a run.
TEST_F(GatherFixture, BigDayFilesAreReadInPieces) {
    constexpr std::size_t kBuffer = 256 * 1024;
    std::string bytes = toCp932(test::runLine(M::LettersOnly, {6, 6, 6, 6, 6}));
    // The first line is padded with 'x' to exactly the buffer size, so no line end falls inside
    // the first read.
    bytes += std::string(kBuffer - bytes.size(), 'x');
    // A run line that continues the long first line; past the buffer it looks like a run, but it
    // must not be counted as one.
    bytes += toCp932(test::runLine(M::LettersOnly, {5, 5, 5, 5, 5})) + "\r\n";
    std::vector<std::string> lines;
    for (int i = 0; i < 4000; ++i) lines.push_back(test::runLine(M::LettersOnly, {7, 7, 7, 7, 7}, 100, i % 60));
    bytes += test::historyBytes(lines);
    fs::create_directories(folder);
    ASSERT_TRUE(replaceFile(folder / "131025t.txt", bytes));
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, today);
    // 4001 totals: the 30.000 at the start of the long line and the 4000 runs of 35.000. No 25.000
    // means the tail of the long line was not counted.
    ASSERT_EQ(r.lists.totals().size(), 4001u);
    EXPECT_EQ(r.lists.totals().front(), " 30.000");
    EXPECT_EQ(r.lists.totals().back(), " 35.000");
}

TEST_F(GatherFixture, ZeroLapsAreNamedOnceAndNeverBecomeTheBest) {
    day("131024t.txt", {{0, 8, 8, 8, 8}, {8, 0, 8, 8, 8}});
    day("131025t.txt", {{7, 7, 7, 7, 7}});
    const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, today);
    // Two runs with a zero lap in the same file still name the file only once.
    EXPECT_EQ(r.zeroLapFiles, (std::vector<std::string>{"131024t.txt"}));
    // The zero laps are left out, so lap 1's best is the 7.000 of the 25th.
    EXPECT_EQ(r.lists.byPosition[1].front(), " 7.000");
    EXPECT_EQ(r.lists.allLaps.front(), " 7.000");
}

// A hand-edited line keeps its columns where they are: what stands in a
// column of lap 1 and is no run's time is never listed, the file is named.
TEST_F(GatherFixture, LapTextsNoRunCanHaveAreNotListed) {
    for (const char* text : {"   nan", "-1.000", "  -inf", "1e+003", " 0.000", "00.000", " 7.0.0", " 7 000"}) {
        SCOPED_TRACE(text);
        fs::remove_all(folder);
        std::string line = toCp932(test::runLine(M::LettersOnly, {8, 8, 8, 8, 8}));
        // Six characters at offset 44, the lap 1 column, are overwritten with a text no run can
        // have.
        line.replace(44, 6, text);
        fs::create_directories(folder);
        ASSERT_TRUE(replaceFile(folder / "131025t.txt", line + "\r\n"));
        const GatherResult r = gatherHeavyData(dir.path(), M::LettersOnly, today);
        EXPECT_EQ(r.zeroLapFiles, (std::vector<std::string>{"131025t.txt"}));
        EXPECT_TRUE(r.lists.byPosition[1].empty());
        // Lap 1 is not listed, while laps 2 to 5 of the same line still are.
        EXPECT_EQ(r.lists.allLaps, (std::vector<std::string>(4, " 8.000")));
    }
    // Blanks and digits as a program other than this one may have written them count.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string line = toCp932(test::runLine(M::LettersOnly, {8, 8, 8, 8, 8}));
    // A left-aligned "8.5" padded with blanks is kept exactly as written.
    line.replace(44, 6, "8.5   ");
    ASSERT_TRUE(replaceFile(folder / "131025t.txt", line + "\r\n"));
    EXPECT_EQ(gatherHeavyData(dir.path(), M::LettersOnly, today).lists.byPosition[1],
              (std::vector<std::string>{"8.5   "}));
}

TEST(HeavyView, BestSideRanksMarksAndBestRecordKeys) {
    HeavyCollector c;
    // Ten runs: run k has laps 7 + k/10 … and lap 3 of run 0 is the fastest ever.
    for (int k = 0; k < 10; ++k) {
        float total = 0;
        for (int j = 1; j <= 5; ++j) {
            // Lap j of run k is 7.00 + 0.10k seconds, with lap 3 shortened by 0.50. Run 0 is 7.00,
            // 7.00, 6.50, 7.00, 7.00, a total of 34.50, and each later run adds 0.50.
            const int h = 700 + 10 * k + (j == 3 ? -50 : 0);
            c.addLap(j, lapText(h));
            total += h / 100.0f;
        }
        c.addTotal(alignRight(formatNumber(total, "#0.000"), 7));
    }
    const HeavyLists lists = c.finish();
    HeavyRunTexts in;
    in.time = "35.000 秒";
    in.laps = {"7.100", "7.100", "6.500", "7.100", "7.100"};
    HeavyView v = heavyRunSide(in);
    // Before applyHeavyLists, ShowBestRecordN returns false and the header keeps its default.
    EXPECT_FALSE(ShowBestRecordN(v, lists, 0)) << "nothing before gathering";
    EXPECT_EQ(v.bestHeader, "Best Record");

    applyHeavyLists(v, lists);
    EXPECT_EQ(v.runCount, "10");
    EXPECT_EQ(v.rows[3].timeB, " 6.500");
    // The best lap 3 is run 0's 6.500, equal to this lap 3, and an equal time takes the rank it
    // ties.
    EXPECT_EQ(v.rows[3].junA, "1") << "lap 3 equals the best lap 3";
    EXPECT_EQ(v.rows[3].junC, "1");
    EXPECT_EQ(v.rows[3].bestInk, HeavyInk::Red);
    EXPECT_EQ(v.rows[1].junA, "2");
    // Of the 50 laps, ten are below 7.100: run 0's five, run 1's lap 3 (6.600), and lap 3 of runs
    // 2 to 5 (6.700 to 7.000).
    EXPECT_EQ(v.rows[1].junB, "11") << "ten laps are faster than 7.100";
    EXPECT_EQ(v.rows[1].junBInk, HeavyInk::Normal) << "11 of 50 laps";
    // 100.00 is best over this lap, 6.500 / 6.500; rows[0].pb below is 34.500 / 35.000 = 98.57.
    EXPECT_EQ(v.rows[3].pa, "100.00");
    EXPECT_EQ(v.rows[3].paInk, HeavyInk::Red);
    EXPECT_EQ(v.rows[0].timeB, " 34.500");
    EXPECT_EQ(v.rows[0].junB, "2");
    EXPECT_EQ(v.rows[9].junB, "2") << "34.750 would come after 34.500";
    // This comes from the lap sum, not the 35.000 time: 34.900 less the dropped lap 5 (7.100) is
    // 27.800, and scaled by 5/4 that is 34.750.
    EXPECT_EQ(v.rows[9].time, "34.750");
    EXPECT_EQ(v.rows[0].pb, "98.57");
    EXPECT_EQ(v.rows[0].pbInk, HeavyInk::Red);
    EXPECT_EQ(v.rows[9].timeB, "34.500");
    // A lap is marked when it beats the best total divided by five: 6.500 < 6.900, while 7.100 is
    // not.
    EXPECT_EQ(v.marks[3], "+") << "6.5 < 34.5 / 5";
    EXPECT_EQ(v.marks[1], "");

    ASSERT_TRUE(ShowBestRecordN(v, lists, 2));
    EXPECT_EQ(v.bestHeader, "2nd Record");
    EXPECT_EQ(v.rows[0].timeB, " 35.000");
    EXPECT_EQ(v.rows[0].junC, "2");
    // The second record is run 1: total 35.000, and lap 3 is 7.100 − 0.500.
    EXPECT_EQ(v.rows[3].timeB, " 6.600");
    EXPECT_EQ(v.rows[3].bestInk, HeavyInk::Red);

    ASSERT_TRUE(ShowBestRecordN(v, lists, 0));
    EXPECT_EQ(v.bestHeader, "Average 99");
    // Index 0 shows the average of up to 99 records; with ten, lap 1 is the mean of 7.000 to
    // 7.900, which is 7.450.
    EXPECT_EQ(v.rows[1].timeB, "7.450") << "mean of the ten there are";
    EXPECT_EQ(v.rows[3].junC, " ☆");
    EXPECT_EQ(v.rows[1].junC, " ②");
    EXPECT_EQ(v.rows[5].junC, " ●");
    EXPECT_TRUE(v.rows[1].junCLeft);
    EXPECT_EQ(v.rows[0].junC, "- ");
}

TEST(HeavyView, EmptyListsShowNoInfiniteValues) {
    HeavyRunTexts in;
    in.time = "";
    HeavyView v = heavyRunSide(in);
    applyHeavyLists(v, HeavyLists{});
    ShowBestRecordN(v, HeavyLists{}, 0);
    for (const HeavyRow& r : v.rows) {
        for (const std::string* s : {&r.speed, &r.pa, &r.pb, &r.speedB, &r.timeB}) {
            // With empty lists and no time, no division by zero may show up as inf or nan in any
            // figure.
            EXPECT_EQ(s->find("inf"), std::string::npos) << *s;
            EXPECT_EQ(s->find("nan"), std::string::npos) << *s;
        }
    }
    EXPECT_EQ(v.runCount, "0");
}

}  // namespace
}  // namespace kf
