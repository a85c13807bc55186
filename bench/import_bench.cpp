// Importing ten years of the Windows version's records: 3,650 day files of
// 100 runs each under a history folder named in code page 932 bytes. How
// long the import window waits for both folders to be read, and how long OK
// takes to back up the data folder and write every file through the journal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/cp932.h"
#include "core/datetime.h"
#include "core/file_io.h"
#include "records/history.h"
#include "records/import_commit.h"
#include "records/import_plan.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

namespace fs = std::filesystem;

const fs::path& oldFolder() {
    static const test::TempDir dir;
    static const bool filled = [] {
        const fs::path history = dir.path() / toCp932(kHistoryFolderName);
        fs::create_directories(history);
        TopRecord run;
        run.time = 31.5f;
        run.laps = {6.3f, 6.3f, 6.3f, 6.3f, 6.3f};
        Date day{2004, 1, 1};
        for (int i = 0; i < 3650; ++i, day = addDays(day, 1)) {
            std::string bytes;
            for (int k = 0; k < 100; ++k)
                bytes += toCp932(finishedRunLine(PracticeMode::LettersOnly, run, "A1", 100, 0,
                                                 {day, 8 + k / 10, k % 60, 0, 0})) +
                         "\r\n";
            (void)replaceFile(history / (formatYyMmDd(day) + "T.TXT"), bytes);
        }
        return true;
    }();
    (void)filled;
    return dir.path();
}

void BM_ReadBothFolders(benchmark::State& state) {
    const fs::path old = oldFolder();
    test::TempDir data;
    for (auto _ : state) benchmark::DoNotOptimize(planImport(data.path(), old, "20240101-000000"));
}
BENCHMARK(BM_ReadBothFolders)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportIntoAFreshFolder(benchmark::State& state) {
    const fs::path old = oldFolder();
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir data;
        const ImportPlan plan = planImport(data.path(), old, "20240101-000000");
        state.ResumeTiming();
        if (!commitImport(plan).written) state.SkipWithError("the import was not written");
    }
}
BENCHMARK(BM_ImportIntoAFreshFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kf
