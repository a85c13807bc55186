// Keystroke latency in the real practice window: whole drills are typed as
// posted Qt key events on the offscreen platform, and the time from posting
// each event to the clock reading that time-stamps the key is measured.
//
//   QT_QPA_PLATFORM=offscreen ./keystroke_latency_bench [drills per mode] [guide]
// With "guide" the key guide is open, so its refresh is part of every key.
#include "records/program_state.h"
#include "records/settings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_navigator.h"
#include "practice/run_engine.h"
#include "bench_keys.h"
#include "practice/screens/practice_screen.h"
#include "ui/qt_bridge.h"

namespace {

using Nanos = std::chrono::steady_clock::time_point;

// Every reading is a new "millisecond", remembered with the instant it was
// taken, so okTime[k] names the exact moment the k-th key was stamped.
class StampClock final : public kf::Clock {
public:
    std::uint32_t milliseconds() const override {
        m_when.push_back(std::chrono::steady_clock::now());
        return static_cast<std::uint32_t>(m_when.size() - 1);
    }
    kf::LocalDateTime localNow() const override { return kf::SystemClock::instance().localNow(); }
    Nanos when(std::uint32_t reading) const { return m_when[reading]; }

private:
    mutable std::vector<Nanos> m_when;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    const int drills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool guide = argc > 2 && std::string(argv[2]) == "guide";

    QTemporaryDir folder;
    StampClock clock;
    kf::ProgramState state;
    state.dataFolder = folder.path().toStdString();
    state.clock = &clock;
    state.settings.numberSlots[kf::slot::MissLimit] = 49;
    state.settings.numberSlots[kf::slot::ScreenSize] = 3;
    state.settings.countdownAndDotSize = 33;  // GO at the first tick
    state.quit = [] {};

    kf::AppNavigator navigator(state);
    std::printf("%-14s %6s %10s %10s %10s\n", "mode", "keys", "median us", "p99 us", "max us");
    std::vector<double> all;
    for (kf::PracticeMode mode : kf::kAllModes) {
        kf::PracticeScreen* screen = kf::openPracticeScreen(state, navigator, mode, 1500, 1500);
        if (QAction* item = screen->action("mnuGuid");
            guide && item->text() == QStringLiteral("キーのガイドを表示(&G)"))
            item->trigger();
        bool finished = false;
        screen->setFinishHandler([&](const kf::RunLog&, kf::TopRecord&) { finished = true; });
        std::vector<double> latencies;
        for (int d = 0; d < drills; ++d) {
            screen->readyButton()->click();
            screen->engine().countdownTick();
            finished = false;
            QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen->centralWidget();
            for (int i = 0; i < kf::kDrillLength && !finished; ++i) {
                QCoreApplication::processEvents();  // paints of the last key, timers
                const int position = screen->engine().position();
                QKeyEvent* event = kf::bench::keyFor(mode, screen->engine().drill()[position]);
                const Nanos posted = std::chrono::steady_clock::now();
                QCoreApplication::postEvent(target, event);
                QCoreApplication::sendPostedEvents(target, QEvent::KeyPress);
                const kf::RunLog& log = finished ? screen->engine().finishedLog() : screen->engine().log();
                const std::uint32_t stamp = log.okTime[position + 1];
                latencies.push_back(std::chrono::duration<double, std::micro>(clock.when(stamp) - posted).count());
            }
            if (!finished) {
                std::fprintf(stderr, "drill not finished\n");
                return 1;
            }
            screen->engine().PrepareIdle();
        }
        std::printf("%-14s %6zu %10.1f %10.1f %10.1f\n", kf::modeTag(mode).data(), latencies.size(),
                    percentile(latencies, 0.5), percentile(latencies, 0.99),
                    *std::max_element(latencies.begin(), latencies.end()));
        all.insert(all.end(), latencies.begin(), latencies.end());
        screen->setFinishHandler({});
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%-14s %6zu %10.1f %10.1f %10.1f\n", "all", all.size(), percentile(all, 0.5), percentile(all, 0.99),
                *std::max_element(all.begin(), all.end()));
    return 0;
}
