// The record detail screen: time from opening to its first paint (all
// figures, graph drawn), the CPU time of a replay tick with its repaint, and
// how late a real replay ends against the run's own time.
//
//   QT_QPA_PLATFORM=offscreen ./form_d_bench [repetitions]
#include "analysis/screens/form_d.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "ui/qt_bridge.h"

namespace {

using namespace kf;
using WallClock = std::chrono::steady_clock;

// Returns the CPU time of the calling thread in milliseconds, so work on other threads is not
// counted. For example, 2 s plus 500000000 ns gives 2500 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The generator has a fixed seed, so every run writes the same records. meanInterval sets the
// pace: each interval is between 0.5 and 1.499 times it.
void writeFixture(const std::filesystem::path& dir, float meanInterval) {
    std::mt19937 rng(3);
    DetailRecords records{};
    for (int s = 0; s < kDetailRecords; ++s) {
        DetailRecord& r = records[s];
        for (int i = 0; i < kDrillLength; ++i) {
            // Cells 5, 28, 51 and so on (every 23rd, starting at 5) get the full-width underscore.
            // Every other cell gets a random letter from A to Z.
            r.chars[i] = i % 23 == 5 ? std::string("＿") : std::string(1, static_cast<char>('A' + rng() % 26));
            // With a mean of 0.15 and a draw of 500, the interval is 0.15 · (0.5 + 0.5) = 0.15 s.
            r.intervals[i] = meanInterval * (0.5f + static_cast<float>(rng() % 1000) / 1000.0f);
            // About one cell in 60 gets a miss time of 0.2.
            if (rng() % 60 == 0) r.missTimes[i] = 0.2f;
        }
        for (int j = 0; j < kLaps; ++j) {
            float lap = 0;
            // Each lap is the sum of 40 consecutive intervals, and the run's time is the sum of
            // its laps.
            for (int i = j * 40; i < (j + 1) * 40; ++i) lap += r.intervals[i];
            r.laps[j] = lap;
            r.time += lap;
        }
    }
    if (!writeDetails(dir, PracticeMode::LettersOnly, records)) std::abort();
    TopTable t;
    // Ranked times go up in steps of 0.2 s: 20.0, 20.2, 20.4 and so on.
    for (int i = 0; i < kRankedEntries; ++i) t[i].time = 20.0f + 0.2f * i;
    prepareEmptyValues(t);
    if (!WriteTopTable(dir, PracticeMode::LettersOnly, t)) std::abort();
}

// Sorts a copy. For an even count it takes the upper of the two middle values; with 4 values that
// is index 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    // The first argument is floored at 1, so a non-numeric argument (which atoi reads as 0) gives
    // one repetition. The default is 20.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    ProgramState state;
    state.dataFolder = ui::us(dir.path());
    state.clock = &SystemClock::instance();
    state.settings.numberSlots[slot::ScreenSize] = 3;
    state.settings.numberSlots[slot::DetailSpeedUnit] = 1;
    DetailScreenSetup setup;
    setup.state = &state;
    // Slot 0 is the first detail record, the one read back below for the real replays.
    setup.slot = 0;

    // Opening to the first paint.
    writeFixture(state.dataFolder, 0.15f);
    // Each sample times construction, show, a forced synchronous repaint and the queued events.
    std::vector<double> open;
    for (int n = 0; n < repetitions; ++n) {
        const auto t0 = WallClock::now();
        FormD form(setup);
        form.show();
        form.repaint();
        QCoreApplication::processEvents();
        open.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - t0).count());
    }
    std::printf("open to first paint: median %.2f ms, max %.2f ms (%d openings)\n", median(open),
                *std::max_element(open.begin(), open.end()), repetitions);

    // Replay ticks in fake time: every 10 ms, with the repaint they cause.
    {
        // The fake clock steps 10 ms per loop pass with no waiting, so the whole replay runs at
        // loop speed. Thread CPU readings around replayTick separate the tick's own work from the
        // repaint that processEvents does afterwards.
        FakeClock fake;
        setup.clock = &fake;
        FormD form(setup);
        form.show();
        QCoreApplication::processEvents();
        form.toggleReplay();
        std::vector<double> ticks, paints;
        while (form.replayRunning()) {
            fake.advance(10);
            const double c0 = threadCpuMs();
            form.replayTick();
            const double c1 = threadCpuMs();
            QCoreApplication::processEvents();  // paints what the tick changed
            ticks.push_back(c1 - c0);
            paints.push_back(threadCpuMs() - c1);
        }
        auto report = [](const char* what, const std::vector<double>& v) {
            double sum = 0;
            for (double t : v) sum += t;
            std::printf("%s, CPU: mean %.3f ms, median %.3f ms, max %.3f ms (%zu ticks)\n", what, sum / v.size(),
                        median(v), *std::max_element(v.begin(), v.end()), v.size());
        };
        report("replay tick", ticks);
        report("its repaint", paints);
        // The fake clock is destroyed at the end of this block. Clearing the pointer keeps the
        // later screens from holding a pointer to it.
        setup.clock = nullptr;
    }

    // Real replays of a 3-second run against the real clock.
    writeFixture(state.dataFolder, 0.015f);
    // Waiting on the real clock costs the full run time per replay, so the count is capped at 5.
    std::vector<double> late;
    for (int n = 0; n < std::min(repetitions, 5); ++n) {
        FormD form(setup);
        form.show();
        QCoreApplication::processEvents();
        std::int64_t cm = 0;
        // Reads back record 0, the same slot the screen shows.
        const DetailRecord run = readDetailFile(detailFilePath(state.dataFolder, PracticeMode::LettersOnly))[0];
        // Builds the run's own time in milliseconds, rounding the running total at each interval.
        // For example, 15.3 ms added to 0 gives 15.
        for (float v : run.intervals) cm = std::llround(v * 1000 + cm);
        const auto t0 = WallClock::now();
        form.toggleReplay();
        while (form.replayRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double took = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
        // A positive value means the replay finished later than the run's own time.
        late.push_back(took - static_cast<double>(cm));
    }
    std::printf("real replay ends after the run's own time by: median %.1f ms, max %.1f ms (%zu replays)\n",
                median(late), *std::max_element(late.begin(), late.end()), late.size());
    return 0;
}
