// Values that no run can leave in a record file make the file damaged: it is
// told, kept aside before it is written over, and not rewritten when the user
// changed nothing. Values real files of any version hold stay whole.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/startup.h"
#include "records/store/mode_store.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A long-time user's table: 30 runs, the lists and best laps in use, a target.
TopTable usedTable() {
    // Starting from prepareEmptyValues leaves every entry past the 30 filled ones empty; the cases
    // that write t[40] and t[50] need those entries to lie beyond the last real run.
    TopTable t;
    prepareEmptyValues(t);
    for (int i = 0; i < 30; ++i) {
        t[i].name = i < 15 ? "名前" + std::to_string(i) : "";
        // Times run 30, 31, … 59 s with the index, so the table starts in rank order; the cases
        // that swap or tie entries depend on this.
        t[i].time = 30.0f + static_cast<float>(i);
        // The laps add up to the time: four laps of 6 plus 6 + i gives 30 + i, so entry 29 has
        // laps 6, 6, 6, 6, 35 for its 59 s.
        t[i].laps = {6, 6, 6, 6, 6.0f + static_cast<float>(i)};
        t[i].misses = i % 4;
        t[i].date = "13.10.26";
    }
    t.setRunCounter(1234);
    // The target value is 6.5 and its kind is 2; the case that sets the kind to 7 expects that
    // kind to be impossible.
    t.modeState().laps[0] = 6.5f;
    t.modeState().laps[1] = 2.0f;
    // Unused slots hold 0 in the top speed list, 999 in the first key list and kEmptyBestLap in
    // the best laps, so each list's empty marker is part of the fixture's whole state.
    t.setTopSpeedList({600, 550, 500, 0, 0, 0, 0, 0, 0, 0});
    t.setFirstKeyList({0.3f, 0.4f, 999, 999, 999, 999, 999, 999, 999, 999});
    t.setBestLaps({5.0f, 5.5f, 97.9f, 250.0f, kEmptyBestLap, kEmptyBestLap, kEmptyBestLap, kEmptyBestLap, kEmptyBestLap,
                   kEmptyBestLap});
    return t;
}

// Intervals are time / kDrillLength and laps are time / kLaps, so both sum back to the run's time,
// as a real record's would.
DetailRecord usedDetail(float time) {
    DetailRecord r;
    r.chars.fill("A");
    r.intervals.fill(time / kDrillLength);
    r.missTimes[3] = 0.4f;
    r.time = time;
    r.misses = 1;
    r.laps.fill(time / kLaps);
    r.date = "13.10.26";
    r.charStats[0] = {time, kDrillLength, 0.4f};
    return r;
}

DetailRecords usedDetails() {
    DetailRecords d;  // records 3–9 and 12 unused: time 0, zero laps
    for (int i = 0; i < 3; ++i) d[i] = usedDetail(30.0f + static_cast<float>(i));
    // The best-run and few-miss records start as copies of record 0, the 30 s run.
    d[BestRunRecord] = d[0];
    d[FewMissRecord] = d[0];
    return d;
}

// Days 0 to 4 are dated 13.10.20 to 13.10.24, with a mode 0 best of 30 to 34 s and 12 runs each;
// only day 0 carries the -1 new-best flag; the totals record holds date "3" and 400 runs.
PastLog usedPastLog() {
    PastLog log;
    for (int i = 0; i < 5; ++i) {
        log[i].date = "13.10.2" + std::to_string(i);
        log[i].modes[0] = {30.0f + static_cast<float>(i), static_cast<std::int16_t>(i == 0 ? -1 : 0), 12};
    }
    log[kPastTotalsRecord].date = "3";
    log[kPastTotalsRecord].modes[0].runs = 400;
    return log;
}

// A named change to a record value, and whether the bytes written from the changed value must
// still read as whole.
template <class Value>
struct Case {
    const char* what;
    std::function<void(Value&)> change;
    bool possible;
};

// The fixture is asserted whole first, so a failing case points at its own change and not at the
// base values.
template <class Value>
void checkCases(const char* codec, Value base, bool (*bytesWhole)(std::string_view),
                std::string (*format)(const Value&), std::initializer_list<Case<Value>> cases) {
    ASSERT_TRUE(bytesWhole(format(base))) << codec << ": the fixture itself";
    for (const auto& c : cases) {
        Value v = base;
        c.change(v);
        EXPECT_EQ(bytesWhole(format(v)), c.possible) << codec << ": " << c.what;
    }
}

TEST(ImpossibleValues, TopTable) {
    // The true cases mark the edges: zero times count as empty only after the last real run, 480.5
    // s passes while 482 s fails, a tie in rank passes while a swap fails, and a last lap or best
    // lap of 250 s is allowed.
    checkCases<TopTable>("table", usedTable(), topTableBytesWhole, formatTopTable,
                         {
                             {"a new file's zeros", [](TopTable& t) { t = TopTable{}; }, true},
                             {"empty entries of 0 after the real ones", [](TopTable& t) { t[40].time = 0.0f; }, true},
                             {"a run at the all-keys limit", [](TopTable& t) { t[29].time = 480.5f; }, true},
                             {"a last lap of 250 s", [](TopTable& t) { t[3].laps[4] = 250.0f; }, true},
                             {"unused best laps of 0", [](TopTable& t) { t[BestLapsSlot2].laps.fill(0.0f); }, true},
                             {"NaN time", [](TopTable& t) { t[5].time = kNaN; }, false},
                             {"infinite time", [](TopTable& t) { t[0].time = kInf; }, false},
                             {"negative time", [](TopTable& t) { t[7].time = -30.0f; }, false},
                             {"zero time amid real runs", [](TopTable& t) { t[7].time = 0.0f; }, false},
                             {"absurd time", [](TopTable& t) { t[12].time = 6.19e20f; }, false},
                             {"time past the run limit", [](TopTable& t) { t[29].time = 482.0f; }, false},
                             {"a real time after an empty entry", [](TopTable& t) { t[50].time = 40.0f; }, false},
                             {"a tie in rank order", [](TopTable& t) { t[3].time = t[2].time; }, true},
                             {"real times out of rank order", [](TopTable& t) { std::swap(t[3], t[4]); }, false},
                             {"NaN lap", [](TopTable& t) { t[2].laps[1] = kNaN; }, false},
                             {"negative lap", [](TopTable& t) { t[2].laps[0] = -6.0f; }, false},
                             {"negative misses", [](TopTable& t) { t[4].misses = -1; }, false},
                             {"more misses than keys", [](TopTable& t) { t[4].misses = 201; }, false},
                             {"negative run counter", [](TopTable& t) { t.setRunCounter(-5); }, false},
                             {"infinite target", [](TopTable& t) { t.modeState().laps[0] = kInf; }, false},
                             {"target kind 7", [](TopTable& t) { t.modeState().laps[1] = 7.0f; }, false},
                             {"infinite top speed", [](TopTable& t) { t[TopSpeedSlot1].laps[1] = kInf; }, false},
                             {"negative first key", [](TopTable& t) { t[FirstKeySlot2].laps[0] = -1.0f; }, false},
                             {"NaN best lap", [](TopTable& t) { t[BestLapsSlot1].laps[1] = kNaN; }, false},
                             {"best lap of 0.01 s", [](TopTable& t) { t[BestLapsSlot1].laps[2] = 0.01f; }, false},
                             {"key use of -3", [](TopTable& t) { t[KeyUseSlot].laps[0] = -3.0f; }, false},
                         });
}

TEST(ImpossibleValues, DetailFile) {
    // Values in an unused record are not checked, so NaN laps there pass, while the same value in
    // a used record fails; a zero interval and a 300.5 s run are allowed.
    checkCases<DetailRecords>(
        "details", usedDetails(), detailBytesWhole, formatDetails,
        {
            {"all records unused", [](DetailRecords& d) { d = DetailRecords{}; }, true},
            {"an unused record with stray laps", [](DetailRecords& d) { d[7].laps.fill(kNaN); }, true},
            {"a key within the same clock tick", [](DetailRecords& d) { d[1].intervals[9] = 0.0f; }, true},
            {"a slow digits run", [](DetailRecords& d) { d[2] = usedDetail(300.5f); }, true},
            {"NaN time", [](DetailRecords& d) { d[0].time = kNaN; }, false},
            {"negative time", [](DetailRecords& d) { d[1].time = -30.0f; }, false},
            {"time past the limit", [](DetailRecords& d) { d[2].time = 1e9f; }, false},
            {"infinite interval", [](DetailRecords& d) { d[BestRunRecord].intervals[199] = kInf; }, false},
            {"negative interval", [](DetailRecords& d) { d[0].intervals[50] = -2.0f; }, false},
            {"NaN miss time", [](DetailRecords& d) { d[FewMissRecord].missTimes[9] = kNaN; }, false},
            {"huge negative miss time", [](DetailRecords& d) { d[0].missTimes[9] = -3.0e9f; }, false},
            {"infinite lap", [](DetailRecords& d) { d[1].laps[4] = kInf; }, false},
            {"more misses than keys", [](DetailRecords& d) { d[0].misses = 255; }, false},
            {"negative character count", [](DetailRecords& d) { d[0].charStats[3].count = -1; }, false},
            {"NaN character total", [](DetailRecords& d) { d[0].charStats[0].intervalSum = kNaN; }, false},
        });
}

TEST(ImpossibleValues, PastLog) {
    // An empty mode and a run count at the largest 32-bit value pass; any negative run count
    // fails, in the totals record as well.
    checkCases<PastLog>(
        "past log", usedPastLog(), pastLogBytesWhole, formatPastLog,
        {
            {"a new log", [](PastLog& l) { l = PastLog{}; }, true},
            {"a mode without a run that day", [](PastLog& l) { l[1].modes[2] = {}; }, true},
            {"run counts at the largest Long", [](PastLog& l) { l[0].modes[0].runs = 0x7FFFFFFF; }, true},
            {"NaN best", [](PastLog& l) { l[0].modes[1].best = kNaN; }, false},
            {"negative best", [](PastLog& l) { l[3].modes[0].best = -30.0f; }, false},
            {"absurd best", [](PastLog& l) { l[3].modes[0].best = 1e30f; }, false},
            {"negative runs", [](PastLog& l) { l[2].modes[0].runs = -1; }, false},
            {"negative folded runs", [](PastLog& l) { l[kPastTotalsRecord].modes[3].runs = -7; }, false},
        });
}

// A table with an impossible entry: read in its order and told as damaged,
// left alone by a close that changed nothing, kept aside byte for byte
// before the first real write.
TEST(ImpossibleValues, TableIsToldKeptAsideAndNotRewrittenUnchanged) {
    test::TempDir dir;
    TopTable t = usedTable();
    t[12].time = 6.19e20f;
    // The 64 zero bytes after the formatted table are part of the original, so the kept copy must
    // hold them too.
    const std::string original = formatTopTable(t) + std::string(64, '\0');
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", original));

    // A LettersOnly store reads the TimeLorS.log written above.
    const ModeStore store(dir.path(), PracticeMode::LettersOnly);
    FileRead read;
    TopTable loaded = store.loadTable(&read);
    EXPECT_EQ(read.state, ReadState::Damaged);
    // Entries 0 to 11 keep 30 to 41 s; entry 12, the 6.19e20 s value, is dropped and entries 13 to
    // 29 move up one, so slot 12 holds 43 s, slot 28 holds 59 s and slot 29 is empty.
    EXPECT_EQ(loaded[11].time, 41.0f);
    EXPECT_EQ(loaded[12].time, 43.0f);  // the impossible entry sinks, the rest keep their order
    EXPECT_EQ(loaded[28].time, 59.0f);
    EXPECT_EQ(loaded[29].time, kEmptyEntryTime);

    ProgramState state;
    state.dataFolder = dir.path();
    state.settings = Settings{};
    state.settings.setDotSize(3);
    // The settings are written before the close, so their bytes can be compared afterwards.
    ASSERT_TRUE(WriteSettings(dir.path(), state.settings));
    const std::string settingsBefore = *readFile(dir / kSettingsFileName);
    // Every value handed to the close comes unchanged from the loaded table and the settings, so
    // the close has nothing new to store.
    ModeStateValues values;
    values.target = targetFromRecord(loaded.modeState());
    values.runCounter = loaded.runCounter();
    values.letterCase = loaded.letterCase();
    values.countdownChoice = state.settings.countdownChoice();
    values.dotSize = state.settings.dotSize();
    FileReport closed = closePracticeScreen(state, PracticeMode::LettersOnly, loaded, values, std::nullopt);
    // An empty report with both files unchanged byte for byte shows that a damaged table is not
    // rewritten when nothing changed.
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(readFile(dir / "TimeLorS.log"), original);
    EXPECT_EQ(readFile(dir / kSettingsFileName), settingsBefore);

    // A new run counter makes the next write real; that write keeps the damaged original aside and
    // leaves a file that reads as whole.
    loaded.setRunCounter(1235);
    FileResult written = store.writeTable(loaded);
    ASSERT_TRUE(written);
    ASSERT_FALSE(written.keptCopy.empty());
    EXPECT_EQ(readFile(written.keptCopy), original);
    EXPECT_TRUE(topTableBytesWhole(*readFile(dir / "TimeLorS.log")));
}

TEST(ImpossibleValues, DetailAndPastLogFilesReadAsDamagedInTheirOrder) {
    test::TempDir dir;
    DetailRecords d = usedDetails();
    // Record 1 gets an infinite miss time and day 2 a negative run count, while the records after
    // them stay readable.
    d[1].missTimes[0] = kInf;
    PastLog log = usedPastLog();
    log[2].modes[0].runs = -4;
    ASSERT_TRUE(replaceFile(dir / "DtldLorS.log", formatDetails(d)));
    ASSERT_TRUE(replaceFile(dir / kPastLogFileName, formatPastLog(log)));

    const ModeStore store(dir.path(), PracticeMode::LettersOnly);
    FileRead read;
    const DetailRecords details = store.loadDetails(&read);
    EXPECT_EQ(read.state, ReadState::Damaged);
    // Record 2 comes after the damaged record 1 and still loads with its 32 s.
    EXPECT_EQ(details[2].time, 32.0f);
    const PastLog past = store.loadPastLog(&read);
    EXPECT_EQ(read.state, ReadState::Damaged);
    EXPECT_EQ(past[4].date, "13.10.24");
}

// The next run's files leave the impossible values out (the original is kept
// aside once), so the same damage is not found and told again run after run.
TEST(ImpossibleValues, ARunDoesNotCarryThemOn) {
    test::TempDir dir;
    DetailRecords d = usedDetails();
    // Four impossible values are planted: a NaN miss time in the few-miss record, a negative
    // interval in an otherwise real record 4, a negative best on day 2 and negative runs on day 3.
    d[FewMissRecord].missTimes[0] = kNaN;
    d[4] = usedDetail(31.0f);
    d[4].intervals[3] = -1.0f;
    PastLog log = usedPastLog();
    log[2].modes[0].best = -3.0f;
    log[3].modes[1].runs = -4;
    ASSERT_TRUE(replaceFile(dir / "DtldLorS.log", formatDetails(d)));
    ASSERT_TRUE(replaceFile(dir / kPastLogFileName, formatPastLog(log)));

    TopRecord run;
    run.time = 40.0f;
    run.laps = {8, 8, 8, 8, 8};
    run.misses = 1;
    run.date = "13.10.26";
    RunLog keys;
    keys.drill.fill("A");
    // okTime has kDrillLength + 1 entries, 200 apart starting at 1000.
    for (int i = 0; i <= kDrillLength; ++i) keys.okTime[i] = 1000 + 200 * static_cast<std::uint32_t>(i);
    TopTable table = usedTable();
    const StoredDetails stored =
        StoreRunDetails(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, run, keys, table);
    ASSERT_TRUE(stored.written);
    // The kept copy equals the damaged file as it was planted.
    EXPECT_EQ(readFile(stored.result.keptCopy), formatDetails(d));
    EXPECT_TRUE(stored.fewMissReplaced);  // the damaged record took no place
    // The damaged values are not carried into the stored records.
    EXPECT_EQ(stored.records[5], DetailRecord{});
    EXPECT_EQ(stored.records[2].time, 31.0f);

    const FileResult past = UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run, kNotPlaced);
    ASSERT_TRUE(past);
    // The past log is also kept aside once before its first rewrite, and the log read back then
    // loads as whole.
    EXPECT_EQ(readFile(past.keptCopy), formatPastLog(log));
    FileRead read;
    const PastLog after = LoadPastLog(dir.path(), &read);
    EXPECT_EQ(read.state, ReadState::Whole);
    // The new day moves each old day down one: old day 2's -3 best becomes 0 at index 3, old day
    // 3's -4 runs become 0 at index 4, and its whole 33 s best stays.
    EXPECT_EQ(after[3].modes[0].best, 0.0f);  // the day moved down by the new one
    EXPECT_EQ(after[4].modes[1].runs, 0);
    EXPECT_EQ(after[4].modes[0].best, 33.0f);
    (void)LoadDetails(dir.path(), PracticeMode::LettersOnly, &read);
    // Each case is applied to a fresh copy of the fixture, so the changes never pile up, and the
    // copy's formatted bytes are then checked against the case's expected verdict.
    EXPECT_EQ(read.state, ReadState::Whole);
}

}  // namespace
}  // namespace kf
