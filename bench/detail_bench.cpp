// The record detail screen's logic: the figures computed at opening, a replay
// tick, and the rank among ten years of daily history (F5) against the bare
// cost of opening and reading the same files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "analysis/detail_figures.h"
#include "analysis/history_rank.h"
#include "analysis/replay.h"
#include "core/cp932.h"
#include "records/history.h"
#include "support/temp_dir.h"

namespace {

using namespace kf;

DetailRecords makeRecords() {
    std::mt19937 rng(7);
    DetailRecords records{};
    for (int s = 0; s < kDetailRecords; ++s) {
        DetailRecord& r = records[s];
        for (int i = 0; i < kDrillLength; ++i) {
            r.chars[i] = std::string(1, static_cast<char>('A' + rng() % 26));
            r.intervals[i] = 0.08f + static_cast<float>(rng() % 150) / 1000.0f;
            if (rng() % 60 == 0) r.missTimes[i] = 0.2f;
        }
        for (int j = 0; j < kLaps; ++j) {
            float lap = 0;
            for (int i = j * 40; i < (j + 1) * 40; ++i) lap += r.intervals[i];
            r.laps[j] = lap;
            r.time += lap;
        }
    }
    return records;
}

// Ranked times rise by 0.2 s from 20.0 before the table passes through prepareEmptyValues.
TopTable makeTable() {
    TopTable t;
    for (int i = 0; i < kRankedEntries; ++i) t[i].time = 20.0f + 0.2f * i;
    prepareEmptyValues(t);
    return t;
}

void BM_DetailFigures(benchmark::State& state) {
    const DetailRecords records = makeRecords();
    const TopTable table = makeTable();
    // Each iteration recomputes the figures from the same records and table; DoNotOptimize keeps
    // the result from being optimised away.
    for (auto _ : state) {
        DetailFigures f =
            computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 1});
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_DetailFigures);

// Ticks of 10 ms over a whole replay; each replays what became due.
void BM_ReplayTicks(benchmark::State& state) {
    const DetailRecords records = makeRecords();
    const TopTable table = makeTable();
    const DetailFigures f =
        computeDetailFigures({PracticeMode::LettersOnly, LetterCase::Capitals, &records, 0, &table, 1});
    // A FakeClock moved by hand puts every tick exactly 10 ms apart whatever the machine's speed,
    // so the tick count of a replay depends only on the records.
    FakeClock clock;
    Replay replay(f.cm, clock);
    std::int64_t ticks = 0;
    for (auto _ : state) {
        // The same replay is started again each iteration and ticked until running() turns false.
        replay.start();
        while (replay.running()) {
            clock.advance(10);
            benchmark::DoNotOptimize(replay.tick());
            ++ticks;
        }
    }
    // kAvgIterations divides the total by the iteration count, so the counter reads as ticks per
    // whole replay.
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayTicks);

// Ten years of history: 3,650 day files of 100 finished runs each, all modes.
class History {
public:
    // Seed 11 gives the same ten years each time. Starting on 2013-01-01, each day has 100 runs
    // timed 25.000 to 44.999 s with five equal laps, a random mode each, and all are stamped
    // 09:00.
    History() {
        std::mt19937 rng(11);
        const auto folder = m_dir.path() / kHistoryFolderName;
        std::filesystem::create_directories(folder);
        Date day{2013, 1, 1};
        for (int d = 0; d < 3650; ++d) {
            std::string bytes;
            for (int n = 0; n < 100; ++n) {
                TopRecord r;
                r.time = 25.0f + static_cast<float>(rng() % 20000) / 1000.0f;
                for (float& lap : r.laps) lap = r.time / 5;
                const PracticeMode mode = kAllModes[rng() % 4];
                bytes += toCp932(finishedRunLine(mode, r, "XA", 100, 0, {day, 9, 0, 0, 0})) + "\r\n";
            }
            // Files are written directly with ofstream, and m_bytes adds up their sizes for the
            // throughput figures below.
            std::ofstream(historyFilePath(m_dir.path(), day, true), std::ios::binary) << bytes;
            m_bytes += static_cast<std::int64_t>(bytes.size());
            day = addDays(day, 1);
        }
    }
    // Returns the temporary data folder, not the history folder inside it.
    const std::filesystem::path& folder() const { return m_dir.path(); }
    std::int64_t bytes() const { return m_bytes; }

private:
    test::TempDir m_dir;
    std::int64_t m_bytes = 0;
};

// Built on first use and then shared by both benchmarks below, so the 3,650 files are written once
// per process.
History& history() {
    static History h;
    return h;
}

void BM_RankInHistory(benchmark::State& state) {
    History& h = history();
    for (auto _ : state) benchmark::DoNotOptimize(RankInHistory(h.folder(), PracticeMode::LettersOnly, "35.000 秒"));
    // Bytes processed are iterations times the full history size, the same measure as the bare
    // read, so the two throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * h.bytes());
}
BENCHMARK(BM_RankInHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: list the folder, open, read and close every file, nothing else.
void BM_ReadHistoryFilesOnly(benchmark::State& state) {
    History& h = history();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(historyFolder(h.folder()))) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            // Each file is read in 64 KiB chunks until read returns 0 or less; the data is only
            // counted.
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * h.bytes());
}
BENCHMARK(BM_ReadHistoryFilesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
