#pragma once
// What the past-10 screen shows: the last ten runs with their averages, the
// mode's top ten and lap top ten, and the three graphs over the characters
// with the strong and weak characters. Computed without a window.
#include <array>
#include <string>

#include "practice/modes.h"
#include "records/detail_records.h"
#include "records/record_text.h"
#include "records/top_table.h"

namespace kf {

constexpr int kPastRuns = 10;
constexpr int kGraphBars = 29;

struct PastRunRow {
    std::string time;                     // "#00.000"
    ShownLevel level;                     // "-" in "ＭＳ Ｐゴシック" for an empty record
    std::array<std::string, kLaps> laps;  // values, or level codes (levels view)
    std::array<std::string, kLaps> lapFonts;
    std::string misses;
    bool detailEnabled = false;
    std::string buttonTip;  // "前回", "前々回", "3 回前" …
};

struct PastAverages {
    bool shown = false;  // only when record 0 holds a run
    std::string time;
    ShownLevel level;
    std::array<std::string, kLaps> laps;
    std::array<std::string, kLaps> lapFonts;
    std::string misses;
};

struct TopTenRow {
    std::string number, time, misses;
    ShownLevel level;
};
struct LapTenRow {
    std::string number, lap, font;
};

struct PastTables {
    int runs = 0;  // records 0 … up to the first empty one, at most ten
    std::array<PastRunRow, kPastRuns> rows;
    PastAverages averages;
    std::array<TopTenRow, kPastRuns> top10;
    std::array<LapTenRow, kPastRuns> lap10;
};
// levels: the F4 view.
PastTables pastTables(PracticeMode mode, const DetailRecords& details, const TopTable& table, bool levels);

// Character labels Word(0 … 28) and the captions of the strong/weak boxes.
std::array<std::string, kGraphBars> graphWords(PracticeMode mode, LetterCase letterCase);
std::array<std::string, 2> strongWeakCaptions(PracticeMode mode);

enum class BarColour { Mode, Strong, Weak, Red };

struct GraphBar {
    bool visible = false;
    double top = 0.0;     // fraction of the area from its top
    double height = 0.0;  // fraction of the area
    std::string tip;
    BarColour colour = BarColour::Mode;
};

struct Graph {
    int number = 1;      // 1, 2, 3
    std::string frame;   // "Graph 1"
    std::string title;   // "平均タイム"
    std::string bottom;  // lblGT
    std::string top;     // lblBT
    std::array<GraphBar, kGraphBars> bars;
    std::array<std::string, kGraphBars> wordTips;  // graphs 1 and 2
    std::array<std::string, 5> strong;             // TokuMoji(0 … 4)
    std::array<std::string, 5> weak;               // NigaMoji(0 … 4), slowest first
};
Graph pastGraph(PracticeMode mode, LetterCase letterCase, const DetailRecords& details, int number);

}  // namespace kf
