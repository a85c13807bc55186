/*
 * Checks the past-day log: a fixed run of records, each a date plus, for each mode, a best time, a
 * new-best flag and a run count, followed by a totals record. addRunToPastLog changes a log in
 * memory, UpdatePastLog loads, changes and writes KFPast.Log, and LoadPastLog reads it. The tests
 * trace byte layout and round trips, how runs on one day are merged, how a new day shifts the
 * records, how days past 360 fold into the totals, how damaged counts are held at their limits,
 * and how interrupted writes, file name case and short files are handled.
 */
#include "records/past_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/cp932.h"
#include "core/datetime.h"
#include "core/file_io.h"
#include "records/fixtures/record_test_util.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using test::hexBytes;
using test::TempDir;
using test::toHex;

// Only time and date are set; the log tests here check its effect through these two values.
TopRecord run(float time, const std::string& date) {
    TopRecord r;
    r.time = time;
    r.date = date;
    return r;
}

TEST(PastLogLayout, DatedDayTakes50Bytes) {
    PastDay d;
    d.date = "13.10.26";
    d.modes[0] = {30.5f, -1, 2};
    d.modes[3] = {12.0f, 0, 70000};
    const std::string expected = hexBytes(
        "0800 31332E31302E3236"
        "0000F441 FFFF 02000000"
        "00000000 0000 00000000"
        "00000000 0000 00000000"
        "00004041 0000 70110100");
    // A day dated "13.10.26" takes 50 bytes, 8 more than an empty day's 42, and a log of 361 empty
    // days takes 361 × 42.
    ASSERT_EQ(expected.size(), 50u);
    EXPECT_EQ(toHex(formatPastDay(d)), toHex(expected));
    EXPECT_EQ(formatPastDay(PastDay{}).size(), 42u);
    EXPECT_EQ(formatPastLog(PastLog{}).size(), 361u * 42u);
    EXPECT_EQ(parsePastLog(expected)[0], d);
}

TEST(PastLog, ADateInTheSecondFormOfACharacterIsWrittenBackAsRead) {
    // From a fuzz finding: the date's bytes changed on every rewrite.
    PastLog log;
    log[0].date = fromCp932KeepingBytes("\xEE\xED\xED\xED\xED\xF2");
    const std::string bytes = formatPastLog(log);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x06\x00\xEE\xED\xED\xED\xED\xF2", 8));
    // Parsing and then formatting must give back the same bytes, so the date does not change from
    // one rewrite to the next.
    EXPECT_EQ(formatPastLog(parsePastLog(bytes)), bytes);
}

TEST(PastLog, FirstRunInAnEmptyLog) {
    TempDir dir;
    ASSERT_TRUE(UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run(31.25f, "13.10.26"), 0));
    PastLog log = LoadPastLog(dir.path());
    EXPECT_EQ(log[0].date, "13.10.26");
    EXPECT_EQ(log[0].modes[0], (PastModeDay{31.25f, -1, 1}));
    EXPECT_EQ(log[0].modes[1], PastModeDay{});
    EXPECT_EQ(log[1], PastDay{});
    // 361 empty-sized records plus the 8 date characters of the one used day.
    EXPECT_EQ(std::filesystem::file_size(dir / "KFPast.Log"), 361u * 42u + 8u);
}

TEST(PastLog, SameDayKeepsTheBestCountsRunsAndOnlyANewBestSetsTheFlag) {
    PastLog log;
    addRunToPastLog(log, PracticeMode::MixedCase, run(40.0f, "13.10.26"), 3);
    addRunToPastLog(log, PracticeMode::Digits, run(15.0f, "13.10.26"), 0);
    // Place 1 counts the run but sets no flag, as does place 100; only the place 0 run of 37 s
    // sets -1, while runs go 3 then 4 and the best goes 38 then 37.
    addRunToPastLog(log, PracticeMode::MixedCase, run(38.0f, "13.10.26"), 1);  // a tie with the best: Place 1
    addRunToPastLog(log, PracticeMode::MixedCase, run(39.0f, "13.10.26"), 100);
    EXPECT_EQ(log[0].modes[1], (PastModeDay{38.0f, 0, 3}));
    EXPECT_EQ(log[0].modes[3], (PastModeDay{15.0f, -1, 1}));
    EXPECT_EQ(log[1], PastDay{});
    addRunToPastLog(log, PracticeMode::MixedCase, run(37.0f, "13.10.26"), 0);
    EXPECT_EQ(log[0].modes[1], (PastModeDay{37.0f, -1, 4}));
}

// Dates are not compared: any date that differs from day 0's, even an earlier one, pushes the days
// down and starts a new record 0.
TEST(PastLog, NewDayShiftsAndAClockSetBackStillStartsANewRecord) {
    PastLog log;
    addRunToPastLog(log, PracticeMode::AllKeys, run(50.0f, "13.10.26"), 0);
    addRunToPastLog(log, PracticeMode::AllKeys, run(52.0f, "13.10.27"), 5);
    addRunToPastLog(log, PracticeMode::AllKeys, run(53.0f, "13.10.20"), 6);
    EXPECT_EQ(log[0].date, "13.10.20");
    EXPECT_EQ(log[1].date, "13.10.27");
    EXPECT_EQ(log[2].date, "13.10.26");
    EXPECT_EQ(log[1].modes[2], (PastModeDay{52.0f, 0, 1}));
    EXPECT_EQ(log[2].modes[2], (PastModeDay{50.0f, -1, 1}));
}

// 360 days fill records 0 to 359; the 361st folds the oldest day, with 2 LettersOnly runs and 1
// Digits run, into the totals, whose date counts folded days ("1") and whose best and flag stay 0;
// the next fold makes it "2", 3 and 2.
TEST(PastLog, DaysBeyond360FoldIntoTheTotals) {
    PastLog log;
    Date day{2012, 1, 1};
    for (int n = 0; n < 360; ++n) {
        const std::string date = formatYyMmDdDots(addDays(day, n));
        addRunToPastLog(log, PracticeMode::LettersOnly, run(30.0f, date), 5);
        addRunToPastLog(log, PracticeMode::Digits, run(12.0f, date), 5);
        if (n == 0) addRunToPastLog(log, PracticeMode::LettersOnly, run(30.0f, date), 5);
    }
    EXPECT_EQ(log[359].date, "12.01.01");
    EXPECT_EQ(log[kPastTotalsRecord], PastDay{});

    addRunToPastLog(log, PracticeMode::MixedCase, run(40.0f, formatYyMmDdDots(addDays(day, 360))), 5);
    EXPECT_EQ(log[kPastTotalsRecord].date, "1");
    EXPECT_EQ(log[kPastTotalsRecord].modes[0].runs, 2);
    EXPECT_EQ(log[kPastTotalsRecord].modes[3].runs, 1);
    EXPECT_EQ(log[kPastTotalsRecord].modes[0].best, 0.0f);
    EXPECT_EQ(log[kPastTotalsRecord].modes[0].newBest, 0);
    EXPECT_EQ(log[359].date, "12.01.02");

    addRunToPastLog(log, PracticeMode::MixedCase, run(40.0f, formatYyMmDdDots(addDays(day, 361))), 5);
    EXPECT_EQ(log[kPastTotalsRecord].date, "2");
    EXPECT_EQ(log[kPastTotalsRecord].modes[0].runs, 3);
    EXPECT_EQ(log[kPastTotalsRecord].modes[3].runs, 2);
}

// A NaN best gives way to the new 30 s, and run counts already at the 32-bit maximum stay there
// instead of wrapping; a totals date that is not a number starts again at "1".
TEST(PastLog, DamagedValuesDoNotStickOrOverflow) {
    PastLog log;
    log[0].date = "13.10.26";
    log[0].modes[0] = {std::numeric_limits<float>::quiet_NaN(), 0, std::numeric_limits<std::int32_t>::max()};
    log[359].date = "13.01.01";
    log[359].modes[1].runs = std::numeric_limits<std::int32_t>::max();
    log[kPastTotalsRecord].date = "x7";
    log[kPastTotalsRecord].modes[1].runs = 5;

    addRunToPastLog(log, PracticeMode::LettersOnly, run(30.0f, "13.10.26"), 100);
    EXPECT_EQ(log[0].modes[0].best, 30.0f);
    EXPECT_EQ(log[0].modes[0].runs, std::numeric_limits<std::int32_t>::max());

    addRunToPastLog(log, PracticeMode::LettersOnly, run(30.0f, "13.10.27"), 100);
    EXPECT_EQ(log[kPastTotalsRecord].date, "1");
    EXPECT_EQ(log[kPastTotalsRecord].modes[1].runs, std::numeric_limits<std::int32_t>::max());
}

TEST(PastLog, InterruptedWriteKeepsTheOldLog) {
    TempDir dir;
    ASSERT_TRUE(UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run(31.0f, "13.10.26"), 0));
    const auto before = readFile(dir / "KFPast.Log");
    {
        // While this guard lives, writes fail, so the update reports failure and the file keeps
        // its earlier bytes.
        test::InterruptedWrites kill;
        EXPECT_FALSE(UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run(30.0f, "13.10.27"), 0));
    }
    EXPECT_EQ(readFile(dir / "KFPast.Log"), before);
    // The next run reads what is on disk: nothing was lost or counted twice.
    ASSERT_TRUE(UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run(30.0f, "13.10.26"), 0));
    EXPECT_EQ(LoadPastLog(dir.path())[0].modes[0].runs, 2);
}

TEST(PastLog, FileIsFoundIgnoringCaseAndShortFileReadsAsEmptyDays) {
    TempDir dir;
    PastLog log;
    addRunToPastLog(log, PracticeMode::Digits, run(12.0f, "13.10.26"), 0);
    std::string bytes = formatPastLog(log);
    // 60 bytes hold the whole 50-byte day 0 and only part of day 1; every day past the cut reads
    // as empty.
    bytes.resize(60);
    ASSERT_TRUE(replaceFile(dir / "KFPast.log", bytes));
    PastLog back = LoadPastLog(dir.path());
    EXPECT_EQ(back[0], log[0]);
    EXPECT_EQ(back[1], PastDay{});
    // The file is found under its lowercase ending, and loading creates no file under the other
    // spelling.
    EXPECT_FALSE(std::filesystem::exists(dir / "KFPast.Log"));
}

}  // namespace
}  // namespace kf
