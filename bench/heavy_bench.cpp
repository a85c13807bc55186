// The heavy-user gathering over ten years of daily history (3,650 day files
// of 100 runs), against merely reading the same files, in the same run:
// without a cache, and with the cache of yesterday (only yesterday's and
// today's files to read). "Results" is the time until the screen can show
// them; the cache is written after that (BM_StoreCache: a safe replace that
// waits for the disk); "Gather" is both. The floors: the project's own read
// of every day file (BM_ReadTenYears) and a bare C loop of open, read and
// close over the same files (BM_CFloor). The ratios to them are printed at
// the end (from the medians when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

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
        fs::create_directories(folder);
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
            // Written plainly: a safe replace of each of 3,650 files would
            // wait for the disk 3,650 times.
            const std::string name = formatYyMmDd(day) + "t.txt";
            std::ofstream out(folder / name, std::ios::binary);
            if (!(out << test::historyBytes(lines)).flush()) throw std::runtime_error("not written: " + name);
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

// The floor: every day file opened, read to its end and closed, nothing kept.
std::size_t cFloorRead(const TenYears& h) {
    static char buffer[1 << 16];
    std::size_t bytes = 0;
    for (const auto& f : h.files) {
        const int fd = ::open(f.c_str(), O_RDONLY);
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes += static_cast<std::size_t>(n);
        ::close(fd);
    }
    return bytes;
}

void BM_CFloor(benchmark::State& state) {
    TenYears& h = history();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cFloorRead(h));
    }
}
BENCHMARK(BM_CFloor)->Unit(benchmark::kMillisecond);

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

// The three side by side, each iteration reading, gathering and running the
// C loop in turn, so that a machine busy with other work weighs on all of
// them alike; the ratios are counters of this one benchmark.
void BM_SideBySide(benchmark::State& state) {
    TenYears& h = history();
    h.removeCaches();
    using Wall = std::chrono::steady_clock;
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    double wall[3] = {}, cpu[3] = {};
    auto timed = [&](int k, auto&& work) {
        const auto w0 = Wall::now();
        const double c0 = cpuNow();
        work();
        cpu[k] += cpuNow() - c0;
        wall[k] += std::chrono::duration<double>(Wall::now() - w0).count();
    };
    for (auto _ : state) {
        timed(0, [&] {
            std::size_t bytes = 0;
            for (const auto& f : finishedHistoryFiles(h.folder)) bytes += readFile(h.folder / f)->size();
            benchmark::DoNotOptimize(bytes);
        });
        timed(1, [&] {
            GatherResult r = collectHeavyData(h.dir.path(), PracticeMode::LettersOnly, kToday);
            benchmark::DoNotOptimize(r.lists.totals().size());
        });
        timed(2, [&] {
            benchmark::DoNotOptimize(cFloorRead(h));
        });
    }
    state.counters["results/read wall"] = wall[1] / wall[0];
    state.counters["results/read CPU"] = cpu[1] / cpu[0];
    state.counters["results/C wall"] = wall[1] / wall[2];
    state.counters["results/C CPU"] = cpu[1] / cpu[2];
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(15);

// Prints the usual table, then each gathering against the floors.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            // A median replaces the single runs it summarises.
            Figures& f = m_figures[r.run_name.function_name];
            if (median || !f.median) f = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), median};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* what, const char* floor) {
            const auto a = m_figures.find(what), b = m_figures.find(floor);
            if (a == m_figures.end() || b == m_figures.end()) return;
            std::printf("%-30s / %-16s wall %5.2fx   CPU %5.2fx\n", what, floor, a->second.wall / b->second.wall,
                        a->second.cpu / b->second.cpu);
        };
        for (const char* what : {"BM_ResultsWithoutCache", "BM_GatherWithoutCache", "BM_ReadTenYears"}) {
            ratio(what, "BM_ReadTenYears");
            ratio(what, "BM_CFloor");
        }
        for (const char* what : {"BM_ResultsWithYesterdaysCache", "BM_GatherWithYesterdaysCache"})
            if (const auto f = m_figures.find(what); f != m_figures.end())
                std::printf("%-30s wall %6.2f ms   CPU %6.2f ms\n", what, f->second.wall, f->second.cpu);
        if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
            char text[64] = {};
            if (std::fgets(text, sizeof text, load)) std::printf("load average: %s", text);
            std::fclose(load);
        }
    }

private:
    struct Figures {
        double wall = 0, cpu = 0;
        bool median = false;
    };
    std::map<std::string, Figures> m_figures;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
