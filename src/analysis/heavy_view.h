#pragma once
// What frmHeavy shows: this run's side from the record detail screen's
// texts, the best side from the gathered lists, ranks, percentages, marks and
// colours, and the choice of a best record with the number keys.
#include <array>
#include <string>

#include "analysis/heavy_data.h"
#include "practice/modes.h"

namespace kf {

enum class HeavyInk { Normal, Red, Blue };

struct HeavyRow {
    std::string time, level, speed;  // lblTime, lblLv, lblSpeed
    std::string pa, junA, pb, junB;  // lblPA, lblJunA, lblPB, lblJunB
    std::string timeB, levelB, speedB, junC;
    HeavyInk paInk = HeavyInk::Normal, junAInk = HeavyInk::Normal;
    HeavyInk pbInk = HeavyInk::Normal, junBInk = HeavyInk::Normal;
    HeavyInk bestInk = HeavyInk::Normal;  // lblTimeB, lblLvB, lblSpeedB, lblJunC
    bool junCLeft = false;                // "Average 99"
};

// The record detail screen's texts the screen starts from.
struct HeavyRunTexts {
    PracticeMode mode = PracticeMode::LettersOnly;
    std::string time;  // lblTime, "36.100 秒"
    std::string grade;
    std::array<std::string, 5> laps;
    std::array<std::string, 5> lapLevels;
};

constexpr int kHeavyRows = 11;  // rows 0 … 5, 9 and 10 are used

struct HeavyView {
    PracticeMode mode = PracticeMode::LettersOnly;
    std::array<HeavyRow, kHeavyRows> rows;
    std::array<std::string, 6> marks;        // lblRekidai(1 … 5): "+", "*" or empty (hidden)
    std::string without1, without2;          // lblLap(11), lblLap(12)
    std::string runCount;                    // lblNo; empty until gathered
    std::string bestHeader = "Best Record";  // Label1(8)
};

// Opening: rows 0 … 5, 9 and 10 of this run's side.
HeavyView heavyRunSide(const HeavyRunTexts& texts);
// After GatherHeavyData: the best side, ranks, percentages, marks, colours.
void applyHeavyLists(HeavyView& view, const HeavyLists& lists);
// Keys "1" … "9" (record 0 … 8) and "0" (average of the 99 best). Does
// nothing before the data are gathered; false then.
bool ShowBestRecordN(HeavyView& view, const HeavyLists& lists, int key);

}  // namespace kf
