#pragma once
// The speed graph's coordinates and the replay of a stored run against the
// millisecond clock.
#include <array>
#include <cstdint>
#include <optional>

#include "core/clock.h"
#include "practice/modes.h"

namespace kf {

// Speeds of the graph from the cumulative seconds, keystrokes per minute.
double instantSpeed(const std::array<float, kDrillLength>& cs, int i);  // VI, i ≥ 9
double averageSpeed(const std::array<float, kDrillLength>& cs, int i);  // VA
// The times whose levels the bars and the point box show.
double instantLevelTime(const std::array<float, kDrillLength>& cs, int i);
double averageLevelTime(const std::array<float, kDrillLength>& cs, int i);

// Twips from the top-left corner of the graph, at screen scale s.
class GraphGeometry {
public:
    GraphGeometry(double scale, double worstSpeed, double spread);

    double scale() const { return m_s; }
    static int lapGap(int i);
    double x(int i) const;  // X(i)
    // The pixel column of an x in twips (rounded on the 15-twip grid).
    static int pixelColumn(double xTwips);
    // Pixel columns keystroke i moved from the one before it (1 … 3).
    int advance(int i) const;
    // Columns filled behind keystroke i so the dotted lines look continuous.
    int fill(int i) const { return advance(i) - 1; }
    double colX(int i) const;
    // Height of a speed, kept inside the graph for speeds off the scale.
    double y(double speed) const;
    double top() const { return 150 * m_s; }
    double baseline() const { return 1500 * m_s; }
    double joinX9() const { return 480 * m_s; }  // the join from keystroke 9 to 10
    // Graph size that holds every point and label.
    double width() const { return 7350 * m_s; }
    double height() const { return 1710 * m_s; }  // the lap marks stand below the baseline
    // The keystroke under the pointer, or none.
    std::optional<int> pointed(double xTwips, double yTwips) const;

private:
    double m_s, m_worst, m_spread;
    std::array<double, kDrillLength> m_colX{};
};

// Tops of the three rows of figures at the right of the graph, twips. The
// average's row follows the average line; the top and worst speed rows keep
// to the top line and the baseline, and step aside, above or below, where the
// average's row would cover them.
struct GraphLabelRows {
    double average = 0, top = 0, worst = 0;
    double height = 0;  // of each row
};
GraphLabelRows graphLabelRows(const GraphGeometry& geometry, double averageFraction);

// Where the level marker stays and how wide the bars are, twips of the scale.
double barWidth(double scaleWidth, double speed, double worstSpeed, double spread);

// A replay of the 200 keystrokes at the pace they were typed.
class Replay {
public:
    // Replays never run longer than this, whatever the stored times say.
    static constexpr std::int32_t kLongestMs = 600000;

    Replay(const std::array<std::int32_t, kDrillLength>& cm, const Clock& clock);

    void start();
    void cancel() { m_running = false; }
    bool running() const { return m_running; }
    std::uint32_t elapsed() const;  // ms since start

    struct Tick {
        int first = 0, last = -1;        // keystrokes replayed by this tick (none: last < first)
        int counter = 0;                 // Label30
        std::optional<bool> readyShown;  // set when a keystroke before the tenth was replayed
        bool finished = false;
        std::uint32_t elapsedMs = 0;
    };
    Tick tick();

    // Lap labels shown after keystroke k has been replayed: laps 0 … result − 1.
    static int lapsShownAfter(int k);

private:
    std::int32_t due(int k) const;

    std::array<std::int32_t, kDrillLength> m_cm;
    const Clock& m_clock;
    std::uint32_t m_start = 0;
    int m_next = 0;
    bool m_running = false;
};

}  // namespace kf
