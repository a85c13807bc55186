// Process CPU time per keystroke of a whole run typed into the real practice
// window: one drill per mode at a steady pace (8 keys/s by default, so the
// elapsed-time timer and the paints between keys count as they do for a
// user), then the same drills back to back (the keys alone). Each is run
// without and with the key guide open, so the guide's share shows in the
// same run.
//
// Last, each drill runs 10 s (clock=N: N s) without a key: the clock's own
// share, per second and per key at the pace; and the same figures for a bare
// Qt window, the floor under both.
//
//   QT_QPA_PLATFORM=offscreen ./keystroke_cpu_bench [keys per second] [target] [paints] [quick] [clock=N]
// With "target" the mode has a target time, so the pace dots run as well;
// with "paints" the paints of the paced runs without the guide are listed;
// with "quick" only the first mode is typed; with "clockonly" nothing is
// typed (the clock's share alone, for a profiler).
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/app_navigator.h"
#include "practice/run_engine.h"
#include "bench_keys.h"
#include "practice/screens/practice_screen.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/top_table.h"
#include "ranking/targets.h"
#include "ui/qt_bridge.h"

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Paint events and painted pixels per widget, to see what a key redraws.
class PaintCount : public QObject {
public:
    struct Tally {
        long events = 0, pixels = 0;
    };
    std::map<QString, Tally> tally;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            Tally& t = tally[QString::fromLatin1(watched->metaObject()->className()) + " " + watched->objectName()];
            ++t.events;
            t.pixels += static_cast<long>(r.width()) * r.height();
        }
        return false;
    }
};

struct Figures {
    double cpuMs = 0, wallMs = 0;
    int keys = 0;
};

// One drill of `mode`, from GO to its 200th key; keys every `intervalMs`
// (0: back to back, with the events of each key handled before the next;
// negative: no key for -intervalMs, the clock and its figures alone).
Figures typeOneRun(kf::ProgramState& state, kf::PracticeMode mode, bool guide, int intervalMs) {
    kf::AppNavigator navigator(state);
    kf::PracticeScreen* screen = kf::openPracticeScreen(state, navigator, mode, 1500, 1500);
    QAction* guideItem = screen->action("mnuGuid");
    if (guide && guideItem->text() == QStringLiteral("キーのガイドを表示(&G)")) guideItem->trigger();
    bool finished = false;
    screen->setFinishHandler([&](const kf::RunLog&, kf::TopRecord&) { finished = true; });
    // Settle the opening's paints before the clock starts.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    screen->readyButton()->click();
    // The countdown runs on its timer and the real clock: GO at its first tick.
    while (screen->engine().state() != kf::RunState::Running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen->centralWidget();

    Figures f;
    QElapsedTimer wall;
    const double cpu0 = processCpuMs();
    wall.start();
    auto typeNext = [&] {
        if (finished) return;
        const int position = screen->engine().position();
        QCoreApplication::postEvent(target, kf::bench::keyFor(mode, screen->engine().drill()[position]));
        ++f.keys;
    };
    if (intervalMs < 0) {
        QTimer::singleShot(-intervalMs, [&] { finished = true; });
        while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else if (intervalMs > 0) {
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(intervalMs);
        QObject::connect(&pace, &QTimer::timeout, typeNext);
        pace.start();
        while (!finished && f.keys <= kf::kDrillLength) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        while (!finished && f.keys <= kf::kDrillLength) {
            typeNext();
            QCoreApplication::processEvents();
        }
    }
    // The paints of the last key.
    QCoreApplication::processEvents();
    f.cpuMs = processCpuMs() - cpu0;
    f.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    if (!finished) {
        std::fprintf(stderr, "drill not finished: %s at %d after %d keys, state %d\n", kf::modeTag(mode).data(),
                     screen->engine().position(), f.keys, static_cast<int>(screen->engine().state()));
        std::exit(1);
    }
    screen->engine().PrepareIdle();
    if (guide && guideItem->text() != QStringLiteral("キーのガイドを表示(&G)")) guideItem->trigger();
    screen->setFinishHandler({});
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return f;
}

// The floor: a bare window whose figure (a small filled box) changes ten
// times a second and whose cell changes at each key, posted at the same pace
// as the runs. What Qt and the platform cost for a clock and a key, before
// any of this program's work. `keysPerSecond` 0: the clock alone.
Figures bareQtFloor(double keysPerSecond, int seconds) {
    class Box : public QWidget {
    public:
        using QWidget::QWidget;
        QColor colour = Qt::black;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), colour);
        }
    };
    class Window : public QWidget {
    public:
        Box* cell = new Box(this);
        int keys = 0;

    protected:
        void keyPressEvent(QKeyEvent*) override {
            ++keys;
            cell->colour = keys % 2 ? Qt::red : Qt::blue;
            cell->update();
        }
    };
    Window window;
    window.resize(640, 300);
    Box* figure = new Box(&window);
    figure->setGeometry(500, 10, 100, 30);
    window.cell->setGeometry(10, 100, 16, 24);
    for (Box* b : {figure, window.cell}) b->setAutoFillBackground(true);
    window.show();
    window.setFocus();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    Figures f;
    QTimer clock, pace;
    for (QTimer* t : {&clock, &pace}) t->setTimerType(Qt::PreciseTimer);
    int tenths = 0;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        figure->colour = ++tenths % 2 ? Qt::darkGray : Qt::gray;
        figure->update();
    });
    QObject::connect(&pace, &QTimer::timeout, [&] {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        ++f.keys;
    });
    bool done = false;
    QTimer::singleShot(seconds * 1000, [&] { done = true; });
    QElapsedTimer wall;
    const double cpu0 = processCpuMs();
    wall.start();
    clock.start(100);
    if (keysPerSecond > 0) pace.start(static_cast<int>(1000.0 / keysPerSecond + 0.5));
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.cpuMs = processCpuMs() - cpu0;
    f.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    const double rate = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 8.0;
    bool withTarget = false, paints = false, quick = false, clockOnly = false;
    int clockSeconds = 10;
    for (int i = 2; i < argc; ++i) {
        withTarget = withTarget || std::string(argv[i]) == "target";
        paints = paints || std::string(argv[i]) == "paints";
        quick = quick || std::string(argv[i]) == "quick";
        clockOnly = clockOnly || std::string(argv[i]) == "clockonly";
        if (std::string(argv[i]).rfind("clock=", 0) == 0) clockSeconds = std::max(1, std::atoi(argv[i] + 6));
    }
    const std::vector<kf::PracticeMode> modes(kf::kAllModes.begin(), quick ? kf::kAllModes.begin() + 1
                                                                            : kf::kAllModes.end());
    PaintCount counter;

    QTemporaryDir folder;
    kf::ProgramState state;
    state.dataFolder = folder.path().toStdString();
    state.clock = &kf::SystemClock::instance();
    state.settings.numberSlots[kf::slot::MissLimit] = 49;
    state.settings.numberSlots[kf::slot::ScreenSize] = 3;
    state.settings.countdownAndDotSize = 33;  // GO at the first tick
    state.quit = [] {};
    if (withTarget) {
        // A lap target of 8 s in every mode: the three dots move from GO.
        for (kf::PracticeMode mode : kf::kAllModes) {
            kf::TopTable table = kf::LoadTopTable(state.dataFolder, mode);
            kf::storeTarget({8.0f, kf::TargetKind::Level}, table.modeState());
            if (!kf::WriteTopTable(state.dataFolder, mode, table)) {
                std::fprintf(stderr, "target not written\n");
                return 1;
            }
        }
    }

    const int interval = static_cast<int>(1000.0 / rate + 0.5);
    std::printf("process CPU per key, a whole 200-key run per mode (%s), load %s\n",
                QGuiApplication::platformName().toUtf8().constData(), [] {
                    static char load[64] = "?";
                    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                        if (!std::fgets(load, sizeof load, f)) load[0] = 0;
                        std::fclose(f);
                        load[std::strcspn(load, "\n")] = 0;
                    }
                    return load;
                }());
    std::printf("%-26s %-8s %10s %10s %12s\n", "typing", "guide", "CPU ms", "wall ms", "CPU ms/key");
    double paced[2] = {0, 0};
    for (int pacedRun = 1; pacedRun >= 0 && !clockOnly; --pacedRun) {
        for (int guide = 0; guide <= 1; ++guide) {
            Figures total;
            for (kf::PracticeMode mode : modes) {
                // The paints of the paced runs without the guide are the ones listed.
                if (paints && pacedRun && !guide) app.installEventFilter(&counter);
                const Figures f = typeOneRun(state, mode, guide != 0, pacedRun ? interval : 0);
                total.cpuMs += f.cpuMs;
                total.wallMs += f.wallMs;
                total.keys += f.keys;
                app.removeEventFilter(&counter);
            }
            const double perKey = total.cpuMs / total.keys;
            if (pacedRun) paced[guide] = perKey;
            const std::string how =
                pacedRun ? "at " + std::to_string(static_cast<int>(rate)) + " keys/s" : std::string("back to back");
            std::printf("%-26s %-8s %10.1f %10.1f %12.3f\n", how.c_str(), guide ? "open" : "closed", total.cpuMs,
                        total.wallMs, perKey);
        }
    }
    if (!clockOnly) std::printf("key guide open / closed at %g keys/s: %.2fx\n", rate, paced[1] / paced[0]);
    Figures clock;
    for (kf::PracticeMode mode : modes) {
        const Figures f = typeOneRun(state, mode, false, -1000 * clockSeconds);
        clock.cpuMs += f.cpuMs;
        clock.wallMs += f.wallMs;
    }
    const double perSecond = clock.cpuMs / clock.wallMs * 1e3;
    std::printf("running without a key: %.2f ms CPU per second, %.3f ms per key at %g keys/s\n", perSecond,
                perSecond / rate, rate);
    const Figures floorClock = bareQtFloor(0, clockSeconds);
    const Figures floorKeys = bareQtFloor(rate, static_cast<int>(kf::kDrillLength / rate + 0.5));
    const double floorPerSecond = floorClock.cpuMs / floorClock.wallMs * 1e3;
    const double floorPerKey = floorKeys.cpuMs / floorKeys.keys;
    std::printf("bare Qt floor: clock %.2f ms CPU per second, %.3f ms per key at %g keys/s\n", floorPerSecond,
                floorPerKey, rate);
    std::printf("over the floor: clock %.2fx, keys at %g keys/s %.2fx (guide closed)\n", perSecond / floorPerSecond,
                rate, paced[0] / floorPerKey);
    if (paints) {
        std::printf("paints at %g keys/s without the guide, four runs: widget, events, pixels\n", rate);
        for (const auto& [name, t] : counter.tally)
            std::printf("  %-40s %8ld %12ld\n", name.toUtf8().constData(), t.events, t.pixels);
    }
    return 0;
}
