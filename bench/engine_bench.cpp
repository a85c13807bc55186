// The keystroke path of the run engine: judging a key, time-stamping it in the
// log and notifying the screen, for whole 200-key runs of each mode. The clock
// is the real monotonic clock, shifted only to skip the countdown.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "practice/drill.h"
#include "practice/run_engine.h"

namespace {

using namespace kf;

class ShiftedSystemClock final : public Clock {
public:
    std::uint32_t milliseconds() const override { return SystemClock::instance().milliseconds() + shift; }
    LocalDateTime localNow() const override { return SystemClock::instance().localNow(); }
    std::uint32_t shift = 0;
};

// A screen that does nothing but take the calls.
class CountingListener final : public PracticeView, public RunHandOff {
public:
    void cellTyped(int index) override { calls += index; }
    void cellMissed(int index) override { calls += index; }
    void missesChanged(int misses, std::string_view text) override { calls += text.size(); }
    void lapClosed(int lap, std::string_view text) override { calls += text.size(); }
    void guideRefresh(int position, bool lightCurrent) override { calls += position; }
    void guideLightMiss(int position, bool, bool) override { calls += position; }
    void beep() override { ++calls; }
    void runFinished(const RunLog& log, TopRecord& run) override { calls += log.position; }
    std::uint64_t calls = 0;
};

struct Keystroke {
    int virtualKey;
    std::uint32_t character;
};

Keystroke keystrokeFor(PracticeMode mode, const std::string& cell) {
    if (cell == "＿") return {32, ' '};
    if (cell == "&&") return {'6', '&'};
    const char c = cell[0];
    if (mode == PracticeMode::LettersOnly && c == ',') return {188, ','};
    if (mode == PracticeMode::LettersOnly && c == '.') return {190, '.'};
    return {std::toupper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c)};
}

// range(0): mode number; range(1): one wrong key before every n-th cell (0: none).
void BM_KeystrokePath(benchmark::State& state) {
    const auto mode = static_cast<PracticeMode>(state.range(0));
    const int missEvery = static_cast<int>(state.range(1));
    ShiftedSystemClock clock;
    CountingListener listener;
    EngineOptions options;
    options.countdownChoice = 3;
    RunEngine engine(mode, clock, &listener, &listener, options);
    std::vector<Keystroke> keys;
    keys.reserve(kDrillLength * 2);
    std::int64_t keystrokes = 0;

    for (auto _ : state) {
        state.PauseTiming();
        engine.StartCountdown();
        clock.shift += 100;
        engine.countdownTick();  // GO
        keys.clear();
        for (int i = 0; i < kDrillLength; ++i) {
            if (missEvery && i % missEvery == 0) keys.push_back({9, '\t'});
            keys.push_back(keystrokeFor(mode, engine.drill()[i]));
        }
        state.ResumeTiming();

        // What the screen does per key: the key-down event, then its character.
        for (const Keystroke& k : keys) {
            engine.keyDown(k.virtualKey, 0);
            engine.character(k.character);
        }

        state.PauseTiming();
        if (engine.state() != RunState::Finishing) state.SkipWithError("run did not finish");
        keystrokes += static_cast<std::int64_t>(keys.size());
        engine.PrepareIdle();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(listener.calls);
    state.SetItemsProcessed(keystrokes);
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeystrokePath)
    ->ArgNames({"mode", "missEvery"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({0, 10})
    ->Args({3, 10});

// The cost of READY: a fresh drill is drawn before the countdown starts.
void BM_NewDrill(benchmark::State& state) {
    const auto mode = static_cast<PracticeMode>(state.range(0));
    double t = 43200.0;
    for (auto _ : state) {
        Drill drill = NewDrill(mode, LetterCase::Capitals, t);
        benchmark::DoNotOptimize(drill);
        t += 0.001;
    }
}
BENCHMARK(BM_NewDrill)->ArgName("mode")->Arg(0)->Arg(2)->Arg(3)->Arg(4);

}  // namespace
