// The national ranking screen with a list of 5000 participants on the
// offscreen platform: opening it through the command (file, tables, both
// lists, the loading box) and switching the mode list, progress blocks drawn.
//
//   QT_QPA_PLATFORM=offscreen ./ranking_screen_bench
#include "ranking/screens/frm_webrkg.h"

#include "records/top_table.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <random>

#include "core/cp932.h"
#include "screen_fixture.h"
#include "ui/list_box.h"
#include "ui/qt_bridge.h"

namespace {

using kf::PracticeMode;

// Sets up a temporary data folder with a fake clock. Each listed mode gets a top table with a best
// time of 31.5 s and every best lap at 6.0 s, and the ranking list is written as KFlkg.csv in
// binary so its bytes are kept as given.
struct Folder {
    QTemporaryDir dir;
    kf::FakeClock clock;
    kf::ProgramState state;
    explicit Folder(const std::string& list) {
        state.dataFolder = dir.path().toStdString();
        state.clock = &clock;
        for (PracticeMode m : kf::national::kListModes) {
            kf::TopTable t;
            t[0].time = 31.5f;
            t[0].date = "26.12.01";
            kf::PlaceList laps;
            laps.fill(6.0f);
            t.setBestLaps(laps);
            if (!kf::WriteTopTable(state.dataFolder, m, t)) std::abort();
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any screen reads it.
        std::ofstream(state.dataFolder / "KFlkg.csv", std::ios::binary) << list;
    }
};

// Command to the first event of the screen's modal loop.
void runOpen(benchmark::State& bench, const std::string& list) {
    Folder folder(list);
    // A shown window that the ranking command receives as its parent.
    QWidget practice;
    practice.resize(600, 300);
    practice.show();
    for (auto _ : bench) {
        // A zero-delay timer fires only once the screen's modal loop runs events, so closing the
        // active modal widget there lets runNationalRanking return. It fires once, so it is queued
        // again on every iteration.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        kf::runNationalRanking(folder.state, PracticeMode::LettersOnly, &practice);
    }
}

void BM_OpenWith5000(benchmark::State& bench) { runOpen(bench, kf::bench::rankingList(5000)); }
BENCHMARK(BM_OpenWith5000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A damaged list of about 50 MB: only the first 5000 of each section are kept.
void BM_OpenWith50MB(benchmark::State& bench) { runOpen(bench, kf::bench::rankingList(5000, 1'300'000)); }
BENCHMARK(BM_OpenWith50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ModeSwitchWith5000(benchmark::State& bench) {
    Folder folder(kf::bench::rankingList(5000));
    // The user's times come from the top tables written into the folder, and they feed the ranking
    // below.
    const kf::UserTimes times = kf::readUserTimes(folder.state.dataFolder);
    // The screen is built straight from the parsed list, so only the mode switches are timed.
    kf::FrmWebrkg screen(folder.state,
                         kf::national::NationalRanking(kf::national::parseRankingFile(kf::bench::rankingList(5000)), times.current,
                                                       times.reachable),
                         PracticeMode::LettersOnly, nullptr);
    screen.show();
    QApplication::processEvents();
    int mode = 0;
    for (auto _ : bench) {
        // The mode cycles 1, 2, 3, 0, …, so the keys sent are Alt+2, Alt+3, Alt+4, Alt+1.
        mode = (mode + 1) % 4;
        QTest::keyClick(screen.overallList, Qt::Key(Qt::Key_1 + mode), Qt::AltModifier);
    }
    // After the loop, the screen must report the last mode chosen and 5002 rows in its mode list.
    // Otherwise the result is marked as an error.
    if (screen.listMode() != mode || screen.modeList->count() != 5002) bench.SkipWithError("the list did not switch");
}
BENCHMARK(BM_ModeSwitchWith5000)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is set before QApplication unless the environment already names a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
