// The heavy-user gathering over ten years of daily history (3,650 day files
// of 100 runs), against merely reading the same files, in the same run:
// without a cache, and with the cache of yesterday (only yesterday's and
// today's files to read). "Results" is the time until the screen can show
// them; the cache is written after that (BM_StoreCache: a safe replace that
// waits for the disk); "Gather" is both.
#include <benchmark/benchmark.h>

#include <random>

#include "analysis/heavy_data.h"
#include "analysis/history_lines.h"
#include "core/file_io.h"
#include "records/history.h"
#include "support/temp_dir.h"

namespace {

using namespace kf;
namespace fs = std::filesystem;

constexpr int kDays = 3650;
constexpr int kRunsPerDay = 100;
const Date kToday{2013, 10, 26};

struct TenYears {
    test::TempDir dir;
    fs::path folder = historyFolder(dir.path());
    std::vector<fs::path> files;

    TenYears() {
        std::mt19937 rng(13);
        std::uniform_int_distribution<int> hundredths(550, 1400);
        for (int d = kDays - 1; d >= 0; --d) {
            const Date day = addDays(kToday, -d);
            std::vector<std::string> lines;
            for (int r = 0; r < kRunsPerDay; ++r) {
                std::array<float, 5> laps;
                for (float& lap : laps) lap = static_cast<float>(hundredths(rng)) / 100.0f;
                // Every fourth run in another mode, as a user switching modes has.
                lines.push_back(
                    test::runLine(r % 4 == 3 ? PracticeMode::Digits : PracticeMode::LettersOnly, laps, 100, r % 60));
            }
            const std::string name = formatYyMmDd(day) + "t.txt";
            test::writeHistory(folder, name, lines);
            files.push_back(folder / name);
        }
    }
    void removeCaches() {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".kfn") fs::remove(e.path());
    }
};

TenYears& history() {
    static TenYears h;
    return h;
}

void BM_ReadTenYears(benchmark::State& state) {
    TenYears& h = history();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& f : finishedHistoryFiles(h.folder)) bytes += readFile(h.folder / f)->size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadTenYears)->Unit(benchmark::kMillisecond);

void BM_ResultsWithoutCache(benchmark::State& state) {
    TenYears& h = history();
    h.removeCaches();
    for (auto _ : state) {
        GatherResult r = collectHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
        benchmark::DoNotOptimize(r.lists.totals().size());
    }
}
BENCHMARK(BM_ResultsWithoutCache)->Unit(benchmark::kMillisecond);

void BM_GatherWithoutCache(benchmark::State& state) {
    TenYears& h = history();
    for (auto _ : state) {
        state.PauseTiming();
        h.removeCaches();
        state.ResumeTiming();
        GatherResult r = gatherHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
        benchmark::DoNotOptimize(r.lists.totals().size());
    }
}
BENCHMARK(BM_GatherWithoutCache)->Unit(benchmark::kMillisecond);

void BM_StoreCache(benchmark::State& state) {
    TenYears& h = history();
    h.removeCaches();
    GatherResult r = collectHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
    for (auto _ : state) benchmark::DoNotOptimize(storeHeavyCache(h.dir.path(), r));
}
BENCHMARK(BM_StoreCache)->Unit(benchmark::kMillisecond);

void BM_GatherWithYesterdaysCache(benchmark::State& state) {
    TenYears& h = history();
    h.removeCaches();
    gatherHeavyData(h.dir.path(), PracticeMode::LettersOnly, addDays(kToday, -1));
    const fs::path yesterday = h.folder / heavyCacheName(addDays(kToday, -1), PracticeMode::LettersOnly);
    const std::string cache = *readFile(yesterday);
    for (auto _ : state) {
        state.PauseTiming();
        h.removeCaches();
        if (!replaceFile(yesterday, cache)) state.SkipWithError("cache not written");
        state.ResumeTiming();
        GatherResult r = gatherHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
        if (!r.usedCache || r.filesScanned != 2) state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(r.lists.totals().size());
    }
}
BENCHMARK(BM_GatherWithYesterdaysCache)->Unit(benchmark::kMillisecond);

void BM_ResultsWithYesterdaysCache(benchmark::State& state) {
    TenYears& h = history();
    h.removeCaches();
    gatherHeavyData(h.dir.path(), PracticeMode::LettersOnly, addDays(kToday, -1));
    for (auto _ : state) {
        GatherResult r = collectHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
        if (!r.usedCache || r.filesScanned != 2) state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(r.lists.totals().size());
    }
}
BENCHMARK(BM_ResultsWithYesterdaysCache)->Unit(benchmark::kMillisecond);

}  // namespace
