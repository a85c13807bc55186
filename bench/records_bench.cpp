// File work of one finished run, in a temporary folder, everything written
// safely (temp file, fsync, rename): details stored, lists and best laps,
// the table written, the run ranked and the table written again, the history
// line, Detail.txt and the past-run log. Also the reads a screen does when it
// opens.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>

#include "core/clock.h"
#include "core/datetime.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/past_log.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace {

using namespace kf;

// Cell times start at 100000 ms, and each later one adds 100 to 199 ms. About one cell in 29 is
// "＿" and the others come from the 28 letters and punctuation marks. About one in 50 is marked
// missed, 50 ms after the previous cell's time.
RunLog makeLog(std::mt19937& rng) {
    RunLog log;
    const char* cells = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.";
    log.okTime[0] = 100000;
    for (int i = 0; i < kDrillLength; ++i) {
        log.drill[i] = rng() % 29 == 28 ? std::string("＿") : std::string(1, cells[rng() % 28]);
        log.okTime[i + 1] = log.okTime[i] + 100 + rng() % 100;
        if (rng() % 50 == 0) {
            log.missed[i] = true;
            log.missTime[i] = log.okTime[i] + 50;
        }
    }
    return log;
}

TopRecord runOf(const RunLog& log, const Date& day) {
    TopRecord r;
    // Lap k runs from okTime[k*40] to okTime[(k+1)*40]; the laps are summed in double before being
    // narrowed to the run time.
    for (int k = 0; k < kLaps; ++k) r.laps[k] = elapsedSeconds(log.okTime[(k + 1) * 40], log.okTime[k * 40]);
    double sum = 0;
    for (float lap : r.laps) sum += lap;
    r.time = static_cast<float>(sum);
    for (bool m : log.missed) r.misses += m;
    r.date = formatYyMmDdDots(day);
    return r;
}

// A folder as a user has it after years: a full table, 13 stored runs, a full past log.
void seed(const std::filesystem::path& folder, std::mt19937& rng) {
    // Starting from whatever LoadTopTable returns for the fresh folder, every ranked entry gets
    // time 25.0 + 0.1·i and laps 5, 5, 5, 5 and time − 20, which add up to the time.
    TopTable table = LoadTopTable(folder, PracticeMode::LettersOnly);
    for (int i = 0; i < kRankedEntries; ++i) {
        table[i].time = 25.0f + static_cast<float>(i) * 0.1f;
        table[i].laps = {5, 5, 5, 5, table[i].time - 20};
        table[i].date = "13.10.26";
        table[i].name = i < 15 ? "名前なまえ" : "";
    }
    // Throwing on a failed write stops the benchmark before it measures against a half-built
    // folder.
    if (!WriteTopTable(folder, PracticeMode::LettersOnly, table)) throw std::runtime_error("table not written");
    // Thirteen calls of StoreRunDetails with fresh random logs, all dated 2013-10-26, against the
    // table just written.
    for (int n = 0; n < 13; ++n) {
        RunLog log = makeLog(rng);
        StoreRunDetails(folder, PracticeMode::LettersOnly, LetterCase::Capitals, runOf(log, {2013, 10, 26}), log,
                        table);
    }
    PastLog past;
    // Each past day is dated one day further back from 2013-10-26, with the same entry in the
    // first mode only.
    for (int d = 0; d < kPastDays; ++d) {
        past[d].date = formatYyMmDdDots(addDays(Date{2013, 10, 26}, -d));
        past[d].modes[0] = {30.0f, 0, 12};
    }
    if (!writePastLog(folder, past)) throw std::runtime_error("past log not written");
}

void BM_FinishedRunFileWork(benchmark::State& state) {
    test::TempDir dir;
    std::mt19937 rng(7);
    seed(dir.path(), rng);
    // The FakeClock starts at 10:00 on 2013-10-27, the day after the seeded data.
    FakeClock clock(1000, {{2013, 10, 27}, 10, 0, 0, 0});
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    // One log is reused, so every iteration records the same run times and only the clock moves.
    RunLog log = makeLog(rng);
    for (auto _ : state) {
        TopRecord run = runOf(log, clock.today());
        // The steps follow a finished run in order: details stored, counter raised, speed lists
        // from the newly stored last-run record, best laps, table written, and then ranking. The
        // table is written a second time only when the run placed.
        StoredDetails stored =
            StoreRunDetails(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, run, log, table);
        table.setRunCounter(table.runCounter() + 1);
        UpdateSpeedLists(table, stored.records[LastRunRecord]);
        UpdateBestLaps(table, run);
        bool written = static_cast<bool>(WriteTopTable(dir.path(), PracticeMode::LettersOnly, table));
        Ranking ranking = RankRun(table, run, false);
        // A run that earns a name gets an empty one with the text "10:00:00".
        if (ranking.getsName()) nameEntry(table, ranking.place, "", "10:00:00");
        if (ranking.placed()) written &= static_cast<bool>(WriteTopTable(dir.path(), PracticeMode::LettersOnly, table));
        written &= static_cast<bool>(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, run, "XA",
                                                       ranking.place, ranking.tieCount));
        written &=
            static_cast<bool>(WriteDetailExport(dir.path(), PracticeMode::LettersOnly, stored.records[LastRunRecord]));
        written &= static_cast<bool>(UpdatePastLog(dir.path(), PracticeMode::LettersOnly, run, ranking.place));
        // Each write result is ANDed in, so one failed file ends the benchmark with an error.
        if (!written) state.SkipWithError("a record file was not written");
        // Moving 30 s per iteration gives each appended history line a later time stamp.
        clock.advance(30000);
    }
}
BENCHMARK(BM_FinishedRunFileWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a practice screen reads when it loads: its table and its detail records.
void BM_LoadModeRecords(benchmark::State& state) {
    // The folder is seeded once outside the timed loop, so each iteration measures only the two
    // reads.
    test::TempDir dir;
    std::mt19937 rng(7);
    seed(dir.path(), rng);
    for (auto _ : state) {
        TopTable t = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
        DetailRecords d = LoadDetails(dir.path(), PracticeMode::LettersOnly);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_LoadModeRecords)->Unit(benchmark::kMicrosecond);

void BM_LoadPastLog(benchmark::State& state) {
    test::TempDir dir;
    std::mt19937 rng(7);
    seed(dir.path(), rng);
    for (auto _ : state) benchmark::DoNotOptimize(LoadPastLog(dir.path()));
}
BENCHMARK(BM_LoadPastLog)->Unit(benchmark::kMicrosecond);

}  // namespace
