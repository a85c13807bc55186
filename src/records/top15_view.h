#pragma once
// What the top-15 screen shows: the fifteen rows in the Time and Speed views,
// their marks, the four ten-place lists and the possible time. Computed from
// a prepared top table, without a window.
#include <array>
#include <string>

#include "practice/modes.h"
#include "records/record_text.h"
#include "records/top_table.h"

namespace kf {

constexpr int kTop15Rows = 15;

struct Top15Row {
    std::string rank;
    std::string name;
    std::string time;                         // "#00.0", or the speed in the Speed view
    std::string timeTip;                      // "#00.000" (Time view)
    ShownLevel level;                         // code "" when there is none
    std::array<std::string, kLaps> laps;      // "#0.0", or level codes in the Speed view
    std::array<std::string, kLaps> lapTips;   // "#0.000"
    std::array<std::string, kLaps> lapFonts;  // Speed view: the level's font
    std::string misses;
    std::string date;
    std::array<bool, kLaps> lapUnderlined{};
    bool missUnderlined = false;
};

// The fifteen rows; speedView: the Speed view (F1).
std::array<Top15Row, kTop15Rows> top15Rows(PracticeMode mode, const TopTable& table, bool speedView);

enum class TopList { Laps, TopSpeed, SlowSpeed, FirstKey };
TopList nextList(TopList list);

struct ListTexts {
    std::string title;           // "Lap 10"
    std::string titleTip;        // "ラップTop10"
    std::string nextTip;         // tooltip of the "切替" label
    bool levelsPossible = true;  // false: F3 does nothing, "[F3]" hidden
};
ListTexts listTexts(TopList list);

struct ListPlace {
    std::string number;
    std::string text;  // value, or level code
    std::string tip;
    std::string font;  // the level's font in the levels view, else "ＭＳ Ｐゴシック"
    bool centred = false;
};
std::array<ListPlace, kListPlaces> listPlaces(PracticeMode mode, const TopTable& table, TopList list, bool levels);

// "Possible": the sum of the first five best laps, "##0.000", and its level.
struct PossibleTime {
    std::string time;
    ShownLevel level;
};
PossibleTime possibleTime(PracticeMode mode, const TopTable& table);

// After a run: the places of each list that turn red. The Lap list marks, for
// each of the new entry's laps, the first place holding exactly that lap; the
// other lists the place the run took (slot 107), when below 99.
std::array<bool, kListPlaces> newRunMarks(const TopTable& table, int place, TopList list);

// Ticks of the new-row animation: 1–11 turn cell (tick − 1) white, 12–22 turn
// cell (tick − 12) red; the eleven cells are rank, name, time, level, laps
// 1–5, misses, date.
constexpr int kAnimationTicks = 22;
constexpr int kAnimatedCells = 11;

// Mode caption of Label5 and the offset of the title labels, twips.
std::string top15Caption(PracticeMode mode);
int top15CaptionOffset(PracticeMode mode);

}  // namespace kf
