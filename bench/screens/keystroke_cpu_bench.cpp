// Process CPU time per keystroke of a whole run typed into the real practice
// window: one drill per mode at a steady pace (8 keys/s by default, so the
// elapsed-time clock and the paints between keys count as they do for a
// user), without and with the key guide open; then a bare Qt window at the
// same pace (a figure changing ten times a second, a cell changing at each
// key), the floor under both; then each drill kept running without a key for
// 10 s (clock=N: N s), the clock's own share, and the bare window's clock.
// These come in turn for each round (rounds=N), and the medians are compared,
// so a change of load on the machine reaches ours and the floor alike. Last,
// the keys back to back: a key's own work without the wake-ups.
//
//   QT_QPA_PLATFORM=offscreen ./keystroke_cpu_bench [keys per second] [quick] [rounds=N] [clock=N]
//       [target] [paints] [clockonly] [nofloor] [flooronly] [noguide]
// "quick": the first mode only; "target": the mode has a target time, so the
// pace dots run as well; "paints": the paints of the paced runs without the
// guide are listed; "clockonly": nothing typed; "nofloor"/"flooronly": one
// side alone, "noguide": the guide stays closed (for a profiler).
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
#include "ui/x11_images.h"

// Under callgrind each measured stretch is a dump of its own, so the
// instructions of a run, of the clock alone and of the floor come apart.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KF_STRETCH_STARTS() CALLGRIND_ZERO_STATS
#define KF_STRETCH_ENDS(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define KF_STRETCH_STARTS()
#define KF_STRETCH_ENDS(name)
#endif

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
    // The clock's own share starts past GO's paint of the whole board; a
    // typed run pays for that paint as a user's does.
    if (intervalMs < 0)
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    KF_STRETCH_STARTS();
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
    KF_STRETCH_ENDS(intervalMs < 0 ? "clock" : intervalMs > 0 ? (guide ? "paced-guide" : "paced") : "back-to-back");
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
    KF_STRETCH_STARTS();
    const double cpu0 = processCpuMs();
    wall.start();
    clock.start(100);
    if (keysPerSecond > 0) pace.start(static_cast<int>(1000.0 / keysPerSecond + 0.5));
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.cpuMs = processCpuMs() - cpu0;
    f.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    KF_STRETCH_ENDS(keysPerSecond > 0 ? "floor-paced" : "floor-clock");
    return f;
}

}  // namespace

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string loadAverage() {
    char load[64] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(load, sizeof load, f)) load[0] = 0;
        std::fclose(f);
        load[std::strcspn(load, "\n")] = 0;
    }
    return load;
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // As the program makes its X connection (ours and the floor alike).
    kf::ui::sendImagesThroughSocket();
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each round shows as it ends
    const double rate = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 8.0;
    bool withTarget = false, paints = false, quick = false, clockOnly = false, noFloor = false, floorOnly = false,
         noGuide = false;
    int clockSeconds = 10, rounds = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        withTarget = withTarget || a == "target";
        paints = paints || a == "paints";
        quick = quick || a == "quick";
        clockOnly = clockOnly || a == "clockonly";
        noFloor = noFloor || a == "nofloor";
        floorOnly = floorOnly || a == "flooronly";
        noGuide = noGuide || a == "noguide";
        if (a.rfind("clock=", 0) == 0) clockSeconds = std::max(1, std::atoi(a.c_str() + 6));
        if (a.rfind("rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 7));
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
    const bool ours = !floorOnly, bare = !noFloor, typed = !clockOnly;
    // Every mode's drill typed once with the guide closed or open (or kept idle
    // with a negative interval): CPU per key, or per second of the clock.
    auto oursPerKey = [&](bool guide, int pace) {
        Figures total;
        for (kf::PracticeMode mode : modes) {
            if (paints && pace > 0 && !guide) app.installEventFilter(&counter);
            const Figures f = typeOneRun(state, mode, guide, pace);
            total.cpuMs += f.cpuMs;
            total.wallMs += f.wallMs;
            total.keys += f.keys;
            app.removeEventFilter(&counter);
        }
        return pace < 0 ? total.cpuMs / total.wallMs * 1e3 : total.cpuMs / total.keys;
    };
    std::printf("process CPU of a whole 200-key run typed into the practice window (%s, %zu mode%s, %d round%s)\n",
                QGuiApplication::platformName().toUtf8().constData(), modes.size(), modes.size() > 1 ? "s" : "",
                rounds, rounds > 1 ? "s" : "");
    std::printf("load before: %s\n", loadAverage().c_str());
    // Ours and the floor in turn, so a change of load on the machine reaches both alike.
    std::vector<double> closed, open, floorKeys, clock, floorClock;
    std::printf("%-6s %24s %24s %24s %14s %14s\n", "round", "ms/key guide closed", "ms/key guide open",
                "ms/key bare Qt floor", "clock ms/s", "floor ms/s");
    for (int r = 1; r <= rounds; ++r) {
        if (ours && typed) closed.push_back(oursPerKey(false, interval));
        if (ours && typed && !noGuide) open.push_back(oursPerKey(true, interval));
        if (bare && typed) {
            const Figures f = bareQtFloor(rate, static_cast<int>(kf::kDrillLength / rate + 0.5));
            floorKeys.push_back(f.cpuMs / f.keys);
        }
        if (ours) clock.push_back(oursPerKey(false, -1000 * clockSeconds));
        if (bare) {
            const Figures f = bareQtFloor(0, clockSeconds);
            floorClock.push_back(f.cpuMs / f.wallMs * 1e3);
        }
        auto at = [&](const std::vector<double>& v) { return v.empty() ? 0.0 : v.back(); };
        std::printf("%-6d %24.3f %24.3f %24.3f %14.2f %14.2f\n", r, at(closed), at(open), at(floorKeys), at(clock),
                    at(floorClock));
    }
    const double c = median(closed), o = median(open), fk = median(floorKeys), ck = median(clock),
                 fc = median(floorClock);
    std::printf("%-6s %24.3f %24.3f %24.3f %14.2f %14.2f\n", "median", c, o, fk, ck, fc);
    std::printf("load after: %s\n", loadAverage().c_str());
    if (ours && typed) {
        // The keys alone, each handled before the next: a key's own work.
        for (int guide = 0; guide <= (noGuide ? 0 : 1); ++guide)
            std::printf("back to back, guide %-6s: %.3f ms CPU per key\n", guide ? "open" : "closed",
                        oursPerKey(guide != 0, 0));
        std::printf("at %g keys/s: %.3f ms CPU per key with the guide closed, %.3f open (open / closed %.2fx)\n",
                    rate, c, o, o / c);
    }
    if (ours && bare) {
        std::printf("clock alone (no key): %.0f us per shown tenth, bare Qt %.0f us (%.2fx)\n", ck * 100, fc * 100,
                    ck / fc);
    }
    if (ours && bare && typed) {
        // What a key adds on top of its share of the clock.
        const double oursKey = c - ck / rate, floorKey = fk - fc / rate;
        std::printf("over the floor at %g keys/s: %.2fx with the guide closed, %.2fx open\n", rate, c / fk, o / fk);
        std::printf("a key over its share of the clock: ours %.3f ms (guide open %.3f), bare Qt %.3f ms\n", oursKey,
                    o - ck / rate, floorKey);
    }
    if (paints) {
        std::printf("paints at %g keys/s without the guide: widget, events, pixels\n", rate);
        for (const auto& [name, t] : counter.tally)
            std::printf("  %-40s %8ld %12ld\n", name.toUtf8().constData(), t.events, t.pixels);
    }
    return 0;
}
