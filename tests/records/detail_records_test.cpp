/*
 * Checks the thirteen-record detail file of each mode. The tests cover the fixed binary layout of
 * one record and how a record is built from a run's clock readings. They also check how
 * StoreRunDetails shifts the last ten runs into records 0–9 and keeps three bests: fastest in 10,
 * one or two misses in 11, no miss in 12. Loading and the Detail.txt export are covered too.
 * scripted() builds the run log and current record, and some tests follow each store with RankRun
 * and a table write, so the table file tracks the bests.
 */
#include "records/detail_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/fixtures/record_test_util.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using test::floatAt;
using test::hexBytes;
using test::TempDir;
using test::toHex;

// A run typed one key every `stepMs`, starting 1000 ms after a clock reading
// near the 32-bit wrap, with misses at the given cells.
struct ScriptedRun {
    RunLog log;
    TopRecord current;
};

// The first reading is 0xFFFFFF00, so with 150 ms steps the readings pass 2^32 by the second key.
// Misses go to cells 0, 3, 6, …, each 40 ms after that cell's reading, and all five laps are a
// fifth of the time.
ScriptedRun scripted(float seconds, int misses, std::uint32_t stepMs = 150, std::string cell = "A") {
    ScriptedRun s;
    s.log.drill.fill(cell);
    s.log.okTime[0] = 0xFFFFFF00u;
    for (int k = 1; k <= kDrillLength; ++k) s.log.okTime[k] = s.log.okTime[k - 1] + stepMs;
    for (int m = 0; m < misses; ++m) {
        s.log.missed[m * 3] = true;
        s.log.missTime[m * 3] = s.log.okTime[m * 3] + 40;
    }
    s.current.time = seconds;
    s.current.laps = {seconds / 5, seconds / 5, seconds / 5, seconds / 5, seconds / 5};
    s.current.misses = misses;
    s.current.date = "13.10.26";
    return s;
}

TEST(DetailLayout, EmptyRecordTakes2389Bytes) {
    DetailRecord empty;
    // An empty record still takes its fixed 2389 bytes, so a file of thirteen empty records is 13
    // × 2389 bytes.
    EXPECT_EQ(formatDetailRecord(empty).size(), 2389u);
    EXPECT_EQ(formatDetails(DetailRecords{}).size(), 13u * 2389u);
}

TEST(DetailLayout, FieldsFollowEachOtherWithoutGaps) {
    DetailRecord r;
    r.chars.fill("A");
    r.chars[0] = "＿";
    r.chars[1] = "&&";
    r.intervals[0] = 0.5f;
    r.intervals[199] = 0.25f;
    r.missTimes[199] = 2.0f;
    r.time = 30.5f;
    r.misses = 2;
    r.laps = {6.0f, 6.5f, 5.5f, 6.25f, 6.25f};
    r.date = "13.10.26";
    r.charStats[28] = {1.5f, 3, 0.5f};
    const std::string b = formatDetailRecord(r);

    // Cells: "＿" in code page 932, "&&", then 198 × "A".
    EXPECT_EQ(toHex(b.substr(0, 14)), toHex(hexBytes("0200 8151  0200 2626  0100 41  0100 41")));
    const std::size_t intervals = 4 + 4 + 198 * 3;
    EXPECT_EQ(toHex(b.substr(intervals, 4)), "0000003F");  // 0.5
    EXPECT_EQ(floatAt(b, intervals + 199 * 4), 0.25f);
    const std::size_t missTimes = intervals + 800;
    EXPECT_EQ(toHex(b.substr(missTimes + 199 * 4, 4)), "00000040");  // 2.0
    // The tail's 37 bytes hold the time, the miss count, the five laps and the length-prefixed
    // date.
    const std::size_t tail = missTimes + 800;
    EXPECT_EQ(toHex(b.substr(tail, 37)),
              toHex(hexBytes("0000F441  02  0000  0000C040 0000D040 0000B040 0000C840 0000C840"
                             "  0800 31332E31302E3236")));
    const std::size_t stats = tail + 37;
    EXPECT_EQ(toHex(b.substr(stats + 28 * 12, 12)), toHex(hexBytes("0000C03F 03000000 0000003F")));
    // The record grows beyond 2389 only by the bytes of its filled cells (2 + 2 + 198) and of its
    // date (8), and it parses back equal.
    EXPECT_EQ(b.size(), 2389u + 2 + 2 + 198 + 8);
    EXPECT_EQ(parseDetails(b)[0], r);
}

TEST(DetailBuild, IntervalsAndMissTimesComeFromTheClockReadings) {
    ScriptedRun s = scripted(30.0f, 2);
    // Shifting every later reading by 1084 ms puts the first key 150 + 1084 = 1234 ms after
    // reading 0. The unsigned difference stays right even though the readings wrap.
    for (int k = 1; k <= kDrillLength; ++k) s.log.okTime[k] += 1084;  // first key after 1.234 s, across the wrap
    s.log.missTime[3] += 1084;
    // A miss time is measured from its own cell's reading. Cell 0 thus gets 1.0 s, cell 3 keeps
    // 0.04 s, and cells without a miss stay at 0.
    s.log.missTime[0] = s.log.okTime[0] + 1000;
    s.current.date = "13.10.26 *";
    DetailRecord r = buildRunDetail(PracticeMode::LettersOnly, LetterCase::Capitals, s.current, s.log);
    EXPECT_EQ(r.intervals[0], 1.234f);
    EXPECT_EQ(r.intervals[1], 0.15f);
    EXPECT_EQ(r.intervals[199], 0.15f);
    EXPECT_EQ(r.missTimes[0], 1.0f);
    EXPECT_EQ(r.missTimes[3], 0.04f);
    EXPECT_EQ(r.missTimes[1], 0.0f);
    EXPECT_EQ(r.date, "13.10.26");  // never with the BackSpace mark
    EXPECT_EQ(r.misses, 2);
    EXPECT_EQ(r.time, 30.0f);
    EXPECT_EQ(r.charStats[0].count, 200);  // all "A"
}

// Statistics are indexed by the mode's character list. The MixedCase capitals fill indexes 0–25
// with 120 counts, and the blank "＿" sits at 28 with 20 counts × 0.1 s = 2.0 s. Index 29 is not
// touched.
TEST(DetailBuild, CharStatsFollowTheModesList) {
    ScriptedRun s = scripted(30.0f, 0, 100);
    // Mixed case: 120 capitals, 60 small letters, 20 blanks.
    for (int i = 0; i < 200; ++i)
        s.log.drill[i] = i < 120   ? std::string(1, char('A' + i % 26))
                         : i < 180 ? std::string(1, char('a' + i % 26))
                                   : "＿";
    DetailRecord r = buildRunDetail(PracticeMode::MixedCase, LetterCase::Capitals, s.current, s.log);
    int capitals = 0;
    for (int k = 0; k < 26; ++k) capitals += r.charStats[k].count;
    EXPECT_EQ(capitals, 120);
    EXPECT_EQ(r.charStats[28].count, 20);
    EXPECT_FLOAT_EQ(r.charStats[28].intervalSum, 2.0f);
    EXPECT_EQ(r.charStats[29], CharStat{});

    // Letters only with small letters counts "a" … "z"; capitals would not count.
    s.log.drill.fill("b");
    r = buildRunDetail(PracticeMode::LettersOnly, LetterCase::Small, s.current, s.log);
    EXPECT_EQ(r.charStats[1].count, 200);
    r = buildRunDetail(PracticeMode::LettersOnly, LetterCase::Capitals, s.current, s.log);
    EXPECT_EQ(r.charStats[1].count, 0);

    s.log.drill.fill("&&");
    r = buildRunDetail(PracticeMode::AllKeys, LetterCase::Capitals, s.current, s.log);
    EXPECT_EQ(r.charStats[5].count, 200);
}

TEST(StoreRunDetails, FirstRunFillsRecordZeroAndTheBests) {
    TempDir dir;
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    ScriptedRun s = scripted(30.0f, 0);
    // Into an empty folder the run fills record 0, best record 10 and no-miss record 12. Record 11
    // stays empty because a run with no miss does not enter it. The file grows by 200 + 8 bytes
    // for each of the three filled records.
    StoredDetails out =
        StoreRunDetails(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, s.current, s.log, table);
    ASSERT_TRUE(out.written) << describe(out.result);
    EXPECT_TRUE(out.bestReplaced);
    EXPECT_FALSE(out.fewMissReplaced);
    EXPECT_TRUE(out.noMissReplaced);
    // Slot 0 is read from the table file, which has no best yet, so it stays empty.
    EXPECT_EQ(table[0].time, kEmptyEntryTime);  // slot 0 was read afresh: no best yet

    DetailRecords recs = LoadDetails(dir.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(recs, out.records);
    EXPECT_EQ(recs[0].time, 30.0f);
    EXPECT_EQ(recs[10], recs[0]);
    EXPECT_EQ(recs[12], recs[0]);
    EXPECT_TRUE(recs[11].isEmpty());
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(recs[i].isEmpty()) << i;
    auto size = std::filesystem::file_size(dir / "DtldLorS.log");
    EXPECT_EQ(size, 13u * 2389u + 3 * (200 + 8));  // records 0, 10 and 12
}

TEST(StoreRunDetails, ShiftsTheLastTenAndKeepsTheBests) {
    TempDir dir;
    TopTable table = LoadTopTable(dir.path(), PracticeMode::Digits);
    // Eleven runs; the best in the table file follows the runs as ranking would.
    for (int n = 0; n < 11; ++n) {
        // Runs n = 0…10 have the dates 13.10.10 … 13.10.20. Record 0 is the newest, and record 9
        // is ten runs back (n = 1). The first 37 s run (n = 3) keeps the best against the later 37
        // s run.
        const float time = 40.0f - static_cast<float>(n % 4);  // 40, 39, 38, 37, 40, …
        const int misses = n % 4;                              // 0, 1, 2, 3, …
        ScriptedRun s = scripted(time, misses);
        s.current.date = "13.10." + std::to_string(10 + n);
        StoredDetails out =
            StoreRunDetails(dir.path(), PracticeMode::Digits, LetterCase::Capitals, s.current, s.log, table);
        ASSERT_TRUE(out.written);
        Ranking r = RankRun(table, s.current, false);
        (void)r;
        ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::Digits, table));
    }
    DetailRecords recs = LoadDetails(dir.path(), PracticeMode::Digits);
    EXPECT_EQ(recs[0].date, "13.10.20");
    EXPECT_EQ(recs[9].date, "13.10.11");   // the second run; the first dropped out
    EXPECT_EQ(recs[10].date, "13.10.13");  // 37 s: the best, not replaced by later 37 s runs
    EXPECT_EQ(recs[11].date, "13.10.12");  // 38 s with 2 misses
    EXPECT_EQ(recs[12].date, "13.10.10");  // 40 s, the only runs without a miss; equal times do not replace
}

TEST(StoreRunDetails, EqualTimeDoesNotReplaceAndThreeMissesNeverEnterTheMissBests) {
    TempDir dir;
    TopTable table = LoadTopTable(dir.path(), PracticeMode::AllKeys);
    ScriptedRun first = scripted(30.0f, 1);
    first.current.date = "13.10.01";
    StoreRunDetails(dir.path(), PracticeMode::AllKeys, LetterCase::Capitals, first.current, first.log, table);
    RankRun(table, first.current, false);
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::AllKeys, table));

    ScriptedRun equal = scripted(30.0f, 1);
    equal.current.date = "13.10.02";
    // An equal time replaces neither the best nor the few-miss record, so both stay on the first
    // run.
    StoredDetails out =
        StoreRunDetails(dir.path(), PracticeMode::AllKeys, LetterCase::Capitals, equal.current, equal.log, table);
    EXPECT_FALSE(out.bestReplaced);
    EXPECT_FALSE(out.fewMissReplaced);
    EXPECT_EQ(out.records[10].date, "13.10.01");
    EXPECT_EQ(out.records[11].date, "13.10.01");

    // A 20 s run with three misses becomes the best but enters neither miss record, and record 12
    // stays empty because no run without a miss has been stored.
    ScriptedRun three = scripted(20.0f, 3);
    out = StoreRunDetails(dir.path(), PracticeMode::AllKeys, LetterCase::Capitals, three.current, three.log, table);
    EXPECT_TRUE(out.bestReplaced);
    EXPECT_FALSE(out.fewMissReplaced);
    EXPECT_FALSE(out.noMissReplaced);
    EXPECT_TRUE(out.records[12].isEmpty());
}

TEST(StoreRunDetails, BestInMemoryCountsWhenTheTableFileIsBehind) {
    TempDir dir;
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    TopRecord old;
    old.time = 30.0f;
    table[0] = old;
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, table));
    // A new best of 25 s whose table write failed: the file still says 30 s.
    table[0].time = 25.0f;
    table[0].name = "new";
    ScriptedRun s = scripted(28.0f, 0);
    // The best used for the comparison is the faster of the file's 30 s and the in-memory 25 s.
    // The 28 s run is therefore no new best, and the in-memory slot 0 is kept as it is.
    StoredDetails out =
        StoreRunDetails(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, s.current, s.log, table);
    EXPECT_FALSE(out.bestReplaced);
    EXPECT_EQ(table[0].time, 25.0f);
    EXPECT_EQ(table[0].name, "new");
    // A table in memory without a best takes the stored one.
    TopTable fresh;
    // When the table in memory has no best, slot 0 is filled from the file.
    StoreRunDetails(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, s.current, s.log, fresh);
    EXPECT_EQ(fresh[0].time, 30.0f);
}

TEST(StoreRunDetails, DamagedBestRecordsAreReplaced) {
    TempDir dir;
    DetailRecords recs;
    // Record 11 has a NaN time and record 12 an implausibly small one. The 50 s run with no miss
    // replaces record 12.
    recs[11].time = std::numeric_limits<float>::quiet_NaN();
    recs[12].time = 1e-25f;
    std::string bytes = formatDetails(recs);
    ASSERT_TRUE(replaceFile(dir / "DtldAll.log", bytes));
    TopTable table;
    ScriptedRun s = scripted(50.0f, 0);
    StoredDetails out =
        StoreRunDetails(dir.path(), PracticeMode::AllKeys, LetterCase::Capitals, s.current, s.log, table);
    EXPECT_TRUE(out.noMissReplaced);
    EXPECT_EQ(out.records[12].time, 50.0f);
}

TEST(StoreRunDetails, InterruptedWriteKeepsTheOldFile) {
    TempDir dir;
    TopTable table;
    ScriptedRun s = scripted(30.0f, 0);
    ASSERT_TRUE(
        StoreRunDetails(dir.path(), PracticeMode::MixedCase, LetterCase::Capitals, s.current, s.log, table).written);
    const auto before = readFile(dir / "DtldLanS.log");
    {
        // Writes fail while this object is in scope. The store reports not written, and the file
        // keeps its old bytes and its 30 s record 0.
        test::InterruptedWrites kill;
        ScriptedRun next = scripted(25.0f, 0);
        EXPECT_FALSE(
            StoreRunDetails(dir.path(), PracticeMode::MixedCase, LetterCase::Capitals, next.current, next.log, table)
                .written);
    }
    EXPECT_EQ(readFile(dir / "DtldLanS.log"), before);
    EXPECT_EQ(LoadDetails(dir.path(), PracticeMode::MixedCase)[0].time, 30.0f);
}

TEST(DetailLoad, MissingFileReadsEmptyAndShortFileReadsAsEmptyRecords) {
    TempDir dir, other;
    // A missing file loads as all empty records and is not created.
    DetailRecords recs = LoadDetails(other.path(), PracticeMode::Digits);
    EXPECT_FALSE(std::filesystem::exists(other / "DtldNum.log"));
    for (const auto& r : recs) EXPECT_TRUE(r.isEmpty());

    DetailRecords full;
    full[0].time = 30.0f;
    full[0].chars.fill("1");
    full[1].time = 31.0f;
    std::string bytes = formatDetails(full);
    // The file is cut to one full record plus 100 bytes. The loader flags truncation, keeps record
    // 0 and leaves the partial record empty.
    bytes.resize(formatDetailRecord(full[0]).size() + 100);  // one record and a bit
    ASSERT_TRUE(replaceFile(dir / "DTLDNUM.LOG", bytes));
    bool truncated = false;
    recs = readDetailFile(dir / "DTLDNUM.LOG", &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(recs[0], full[0]);
    for (int i = 1; i < kDetailRecords; ++i) EXPECT_TRUE(recs[i].isEmpty()) << i;
    // LoadDetails finds "DTLDNUM.LOG" when looking for the Digits file, because it ignores case.
    EXPECT_EQ(LoadDetails(dir.path(), PracticeMode::Digits)[0].time, 30.0f);  // found ignoring case
}

TEST(DetailExport, ColumnsOfThePositionLinesSumsAndLaps) {
    DetailRecord r;
    r.chars.fill("a");
    r.chars[0] = "＿";
    r.chars[1] = "&&";
    r.chars[2] = "&";
    r.intervals.fill(0.15f);
    r.intervals[3] = 0.123f;
    r.intervals[4] = 0.0875f;
    r.missTimes[4] = 0.0425f;
    r.missTimes[5] = -1.0f;
    r.time = 30.123f;
    r.laps = {6.0f, 6.5f, 5.5f, 6.0f, 6.123f};
    r.misses = 1;
    const std::string text = detailExportText(PracticeMode::MixedCase, r);

    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    // The layout is: the mode name, a header, one line per cell, the sums, a blank line, five
    // laps, the total, the miss count and a blank line. That is 212 lines, each ending in CR LF.
    ASSERT_EQ(lines.size(), 2u + 200 + 1 + 1 + 5 + 2 + 1);
    EXPECT_EQ(lines[0], "大文字小文字混在");
    EXPECT_EQ(lines[1], "    Time  Loss");
    // Each cell line is 14 columns: the character, then the interval and the miss time in
    // milliseconds, right-aligned. "＿" and a lone "&" show as a space, and "&&" shows as "&". A
    // fractional millisecond such as 87.5 keeps one decimal.
    EXPECT_EQ(lines[2], "     150     0");
    EXPECT_EQ(lines[3], "&    150     0");
    EXPECT_EQ(lines[4], "     150     0");
    EXPECT_EQ(lines[5], "a    123     0");
    EXPECT_EQ(lines[5].size(), 14u);
    EXPECT_EQ(lines[6], "a   87.5  42.5");
    EXPECT_EQ(lines[7], "a    150     0");  // a negative miss time reads as none
    // 198 × 150 + 123 + 87.5 = 29910.5; the miss value counts as 42 (halves to even).
    EXPECT_EQ(lines[202], " 29910.5    42");
    EXPECT_EQ(lines[203], "");
    EXPECT_EQ(lines[204], "Lap 1    6.000");
    EXPECT_EQ(lines[208], "Lap 5    6.123");
    EXPECT_EQ(lines[209], "Total   30.123");
    EXPECT_EQ(lines[210], "MsNo.        1");
    EXPECT_EQ(lines[211], "");

    // The LettersOnly mode name takes 24 bytes in UTF-8: eight characters of three bytes each.
    EXPECT_EQ(detailExportText(PracticeMode::LettersOnly, r).substr(0, 24), "大（小）文字のみ");
}

TEST(DetailExport, AbsurdMissTimesDoNotWrapTheTotal) {
    DetailRecord r;
    r.chars.fill("a");
    r.missTimes[0] = 1e30f;
    r.missTimes[1] = 1e30f;
    const std::string text = detailExportText(PracticeMode::LettersOnly, r);
    // Two miss times of 1e30 ms would overflow a 64-bit sum. The total stops at the largest 64-bit
    // value instead of wrapping to a negative one.
    EXPECT_NE(text.find("\r\n       09223372036854775807\r\n"), std::string::npos)
        << "the largest total, not a negative one";
}

TEST(DetailExport, WritesCodePage932AndReplacesTheFile) {
    TempDir dir;
    DetailRecord r;
    r.chars.fill("1");
    // The existing 100000-byte file must be replaced outright, not partly overwritten.
    ASSERT_TRUE(replaceFile(dir / "Detail.txt", std::string(100000, 'x')));
    ASSERT_TRUE(WriteDetailExport(dir.path(), PracticeMode::Digits, r));
    auto bytes = readFile(dir / "Detail.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 6), hexBytes("9094 8E9A 0D0A"));  // 数字 CR LF
    // Decoding the file from code page 932 must give back the export text exactly.
    EXPECT_EQ(fromCp932(*bytes), detailExportText(PracticeMode::Digits, r));
}

}  // namespace
}  // namespace kf
