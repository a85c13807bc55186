/*
 * Converts a 200-keystroke run's cumulative times into graph speeds and level times, lays the
 * keystrokes out in twips, and replays the run against a millisecond clock. GraphGeometry fixes
 * one column per keystroke in its constructor so drawing and hit-testing share them; Replay is
 * started, then polled with tick, which returns the keystrokes that fell due since the previous
 * call.
 */
#include "analysis/replay.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"

namespace kf {

// Ten keystrokes over the seconds of the last ten, per minute; up to keystroke 9 the first ten are
// used, so cs[9] = 2.0 gives 300.
double instantSpeed(const std::array<float, kDrillLength>& cs, int i) {
    return 600.0 / static_cast<double>(i <= 9 ? cs[9] : cs[i] - cs[i - 10]);
}
double averageSpeed(const std::array<float, kDrillLength>& cs, int i) {
    return 60.0 * (i + 1) / static_cast<double>(cs[i]);
}
// The factor 20 projects the last ten keystrokes onto all 200, as averageLevelTime does with 200 ÷
// (i + 1).
double instantLevelTime(const std::array<float, kDrillLength>& cs, int i) {
    return 20.0 * static_cast<double>(i <= 9 ? cs[9] : cs[i] - cs[i - 10]);
}
double averageLevelTime(const std::array<float, kDrillLength>& cs, int i) {
    return 200.0 * static_cast<double>(cs[i]) / (i + 1);
}

GraphGeometry::GraphGeometry(double scale, double worstSpeed, double spread)
    : m_s(scale), m_worst(worstSpeed), m_spread(spread) {
    for (int i = 0; i < kDrillLength; ++i) {
        const double x = this->x(i);
        m_colX[i] = static_cast<double>(roundToWhole(x));
        // The first plotted keystroke and each lap start keep their unrounded x, moved 15 twips
        // left when the step into them spans three columns, right when it spans one.
        if (i == 9 || i == 40 || i == 80 || i == 120 || i == 160) {
            const int a = advance(i);
            m_colX[i] = a >= 3 ? x - 15 : a == 2 ? x : x + 15;
        }
    }
}

int GraphGeometry::lapGap(int i) { return i < 40 ? 0 : 60 * (i / 40); }

// At scale 1, keystroke 40 lies at 1160 + 225 + 60 = 1445 twips.
double GraphGeometry::x(int i) const { return 29 * m_s * i + 225 * m_s + lapGap(i); }

int GraphGeometry::pixelColumn(double xTwips) {
    const std::int64_t x = roundToWhole(xTwips);
    // Rounds to whole twips, then to the nearest column with halves up: 1445 gives column 96
    // (remainder 5).
    return static_cast<int>(x / 15 + (x % 15 >= 8 ? 1 : 0));
}

int GraphGeometry::advance(int i) const {
    const double here = x(i);
    // The previous keystroke with this keystroke's lap gap.
    const int a = pixelColumn(here) - pixelColumn(here - 29 * m_s);
    return std::clamp(a, 1, 3);
}

double GraphGeometry::colX(int i) const { return m_colX[static_cast<std::size_t>(i)]; }

double GraphGeometry::y(double speed) const {
    // The worst speed sits on the baseline and worst + spread 1350·s higher, at top(); a zero
    // spread yields a non-finite value, drawn on the baseline.
    const double v = baseline() - 1350 * m_s * (speed - m_worst) / m_spread;
    if (!std::isfinite(v)) return baseline();
    return std::clamp(v, 0.0, height() - 15);
}

std::optional<int> GraphGeometry::pointed(double x, double y) const {
    if (y < top() || y > baseline()) return std::nullopt;
    if (x - 60 < colX(9) || x - 90 > colX(199)) return std::nullopt;
    for (int i = 9; i < kDrillLength; ++i)
        if (x - 90 < colX(i)) return i;
    return std::nullopt;
}

GraphLabelRows graphLabelRows(const GraphGeometry& geometry, double averageFraction) {
    const double s = geometry.scale();
    GraphLabelRows r;
    r.height = 210 * s;
    const double f = std::isfinite(averageFraction) ? std::clamp(averageFraction, 0.0, 1.0) : 0.0;
    r.average = 1410 * s - 1350 * s * f;
    r.top = 45 * s;
    r.worst = 1395 * s;
    // If the average's row covers the top row, that row moves above it when there is room, else
    // below: at s = 1 and fraction 0.95 the average is at 127.5, so the top row drops to 337.5.
    if (r.average < r.top + r.height) r.top = r.average >= r.height ? r.average - r.height : r.average + r.height;
    if (r.average + r.height > r.worst)
        r.worst = r.average + 2 * r.height <= geometry.height() ? r.average + r.height : r.average - r.height;
    return r;
}

double barWidth(double scaleWidth, double speed, double worstSpeed, double spread) {
    const double w = scaleWidth * (speed - worstSpeed) / spread;
    if (!std::isfinite(w)) return 0;
    return std::clamp(w, 0.0, scaleWidth);
}

Replay::Replay(const std::array<std::int32_t, kDrillLength>& cm, const Clock& clock) : m_cm(cm), m_clock(clock) {}

void Replay::start() {
    m_start = m_clock.milliseconds();
    m_next = 0;
    m_running = true;
}

std::uint32_t Replay::elapsed() const { return elapsedMs(m_clock.milliseconds(), m_start); }

// The cap keeps one stored time from holding the replay beyond ten minutes.
std::int32_t Replay::due(int k) const { return std::min(m_cm[static_cast<std::size_t>(k)], kLongestMs); }

int Replay::lapsShownAfter(int k) {
    if (k > 158) return 4;
    if (k > 118) return 3;
    if (k > 78) return 2;
    if (k > 38) return 1;
    return 0;
}

Replay::Tick Replay::tick() {
    Tick t;
    if (!m_running) return t;
    const std::uint32_t e = elapsed();
    t.elapsedMs = e;
    t.first = m_next;
    int k = m_next;
    for (; k < kDrillLength; ++k) {
        t.counter = k;
        // A keystroke is replayed once its due time is strictly before the elapsed time; the
        // 64-bit casts stop a negative stored time from comparing as a huge unsigned value.
        if (static_cast<std::int64_t>(due(k)) >= static_cast<std::int64_t>(e)) break;
        // "Ready" blinks in the first half of every second.
        if (k < 9) t.readyShown = !(std::fmod(e / 1000.0, 1.0) > 0.5);
        t.last = k;
    }
    m_next = k;
    // Once the last keystroke is due the counter reads 200 and later ticks return an empty Tick.
    if (static_cast<std::int64_t>(due(kDrillLength - 1)) < static_cast<std::int64_t>(e)) {
        t.finished = true;
        t.counter = kDrillLength;
        m_running = false;
    }
    return t;
}

}  // namespace kf
