// Opening the overall results screen, and the daily history browser on a day
// of 500 runs with its view switches, on the offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen ./analysis_screens_bench
#include "records/program_state.h"
#include "records/settings.h"
#include "records/top_table.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "analysis/history_lines.h"
#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_sougou.h"
#include "records/history.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace {

using namespace kf;

// The fixed day the history screens open on. The top-table dates ("13.10.26") and the history file
// name written below match it, so the day browser finds the 500 runs.
const Date kToday{2013, 10, 26};

// Builds the data once. Each mode gets a ranked top table with ascending times, and one day gets a
// history file of 500 runs.
struct Folder {
    test::TempDir dir;
    Folder() {
        for (PracticeMode mode : kAllModes) {
            TopTable table;
            for (int i = 0; i < kRankedEntries; ++i) {
                // Entry i gets 30 + 0.1·i seconds, so entry 5 gets 30.5 s and the table stays in
                // ascending order.
                table[i].time = 30.0f + 0.1f * static_cast<float>(i);
                table[i].date = "13.10.26";
            }
            // Aborts rather than let the benchmarks time screens over data that was never written.
            if (!WriteTopTable(dir.path(), mode, table)) std::abort();
        }
        std::vector<std::string> lines;
        for (int r = 0; r < 500; ++r) {
            // The lap steps through 300 values of 0.01 s. For r = 10, (10·37) % 300 = 70, so the
            // lap is 6.70 s. Since 37 and 300 share no factor, the first 300 runs all get
            // different laps.
            const float lap = 6.0f + 0.01f * static_cast<float>((r * 37) % 300);
            // Runs cycle through the first four modes, and the last three arguments repeat with
            // periods 120, 60 and 5.
            lines.push_back(test::runLine(kAllModes[static_cast<std::size_t>(r % 4)], {lap, lap + 0.1f, lap, lap, lap},
                                          r % 120, r % 60, r % 5));
        }
        test::writeHistory(historyFolder(dir.path()), formatYyMmDd(kToday) + "t.txt", lines);
    }
};

// A function-local static is built on first use, which happens after main has created the
// QApplication. All three benchmarks share it, and its temporary folder lives until the program
// exits.
Folder& folder() {
    static Folder f;
    return f;
}

void BM_OpenSougou(benchmark::State& state) {
    for (auto _ : state) {
        // Construction, show and the pending events are all inside the loop, so each iteration
        // pays for the first layout and paint. Reading the label keeps the work from being
        // optimised away.
        FrmSougou screen(folder().dir.path(), 3);
        screen.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen.overallPointsLabel->text());
    }
}
BENCHMARK(BM_OpenSougou)->Unit(benchmark::kMillisecond);

void BM_OpenHistoryOn500Runs(benchmark::State& state) {
    Settings settings;
    for (auto _ : state) {
        FrmAllRireki screen(folder().dir.path(), kToday, PracticeMode::LettersOnly, settings);
        screen.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen.day().lines.size());
    }
}
BENCHMARK(BM_OpenHistoryOn500Runs)->Unit(benchmark::kMillisecond);

// One switch: all modes by time ↔ letters only by time of day, alternately.
void BM_SwitchHistoryView(benchmark::State& state) {
    Settings settings;
    // The screen is built once, outside the timed loop, so only the switches are measured.
    FrmAllRireki screen(folder().dir.path(), kToday, PracticeMode::LettersOnly, settings);
    screen.show();
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // The flag flips every iteration, so each switch changes the filter and the order
        // together.
        screen.chooseFilter(flip ? 0 : 1);
        screen.chooseOrder(flip ? 2 : 0);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchHistoryView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so offscreen has to be set before
    // that. A platform already given in the environment is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
