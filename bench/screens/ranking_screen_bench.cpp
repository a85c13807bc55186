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
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <random>

#include "core/cp932.h"
#include "ui/qt_bridge.h"

namespace {

using kf::PracticeMode;

// The whole list file of n participants, and, with `padding` lines after the
// last section, as large as a user may make it by mistake.
std::string rankingList(int n, int padding = 0) {
    std::mt19937 random(7);
    std::string s = kf::toCp932("26.12.10,全国ランキング") + "\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(kf::toCp932("参加者" + std::to_string(i)));
    for (int i = 0; i < n; ++i) s += names[i] + "," + std::to_string(1250000 - i * 200) + ",SS\r\n";
    for (int m = 0; m < 4; ++m) {
        s += "--\r\n";
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < n; ++k) {
            const bool none = k >= n - n / 8;
            char time[16];
            std::snprintf(time, sizeof time, "%.3f", 18.0 + k * 0.01);
            s += names[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] + "," + (none ? "999" : time) +
                 (none ? ",-\r\n" : ",SB\r\n");
        }
    }
    for (int i = 0; i < padding; ++i) s += "padding line of a damaged list,12345,A\r\n";
    return s;
}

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
        std::ofstream(state.dataFolder / "KFlkg.csv", std::ios::binary) << list;
    }
};

// Command to the first event of the screen's modal loop.
void runOpen(benchmark::State& bench, const std::string& list) {
    Folder folder(list);
    QWidget practice;
    practice.resize(600, 300);
    practice.show();
    for (auto _ : bench) {
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        kf::runNationalRanking(folder.state, PracticeMode::LettersOnly, &practice);
    }
}

void BM_OpenWith5000(benchmark::State& bench) { runOpen(bench, rankingList(5000)); }
BENCHMARK(BM_OpenWith5000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A damaged list of about 50 MB: only the first 5000 of each section are kept.
void BM_OpenWith50MB(benchmark::State& bench) { runOpen(bench, rankingList(5000, 1'300'000)); }
BENCHMARK(BM_OpenWith50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ModeSwitchWith5000(benchmark::State& bench) {
    Folder folder(rankingList(5000));
    const kf::UserTimes times = kf::readUserTimes(folder.state.dataFolder);
    kf::frmWebrkg screen(folder.state,
                         kf::national::NationalRanking(kf::national::parseRankingFile(rankingList(5000)), times.current,
                                                       times.reachable),
                         PracticeMode::LettersOnly, nullptr);
    screen.show();
    QApplication::processEvents();
    int mode = 0;
    for (auto _ : bench) {
        mode = (mode + 1) % 4;
        QTest::keyClick(screen.List1, Qt::Key(Qt::Key_1 + mode), Qt::AltModifier);
    }
    if (screen.listMode() != mode || screen.List2->count() != 5002) bench.SkipWithError("the list did not switch");
}
BENCHMARK(BM_ModeSwitchWith5000)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
