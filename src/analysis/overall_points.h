#pragma once
// Points of each mode's best time, their sum, the overall level and the scale
// that shows the way to the next level; and everything frmSougou draws for
// one of its three variants.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "practice/grading.h"
#include "practice/modes.h"

namespace kf {

class TopTable;
struct DetailRecord;

// Upper time limit of a mode's points (the formula reaches 0 there).
double pointsTimeLimit(PracticeMode mode);
// True when 0 < t ≤ the mode's limit.
bool earnsPoints(PracticeMode mode, double seconds);
// Points of a best time, halves to the even neighbour, never negative; 0
// when the time earns none.
std::int32_t ModePoints(PracticeMode mode, double seconds);
std::int64_t OverallPoints(const std::array<std::int32_t, 4>& modePoints);

// "Machine", "Genius", "Professional", "Amateur" are Label11(0 … 3).
int categoryIndex(std::int64_t overallPoints);

// Where the overall points stand within their level.
struct LevelScale {
    LevelGrade level;                // overall level
    LevelGrade higher;               // lblTopLevel(5)
    LevelGrade lower;                // lblTopLevel(6)
    std::int64_t nextThreshold = 0;  // X
    std::int64_t gap = 0;            // X − points
    std::int64_t bandWidth = 0;      // 0 for "-" (no marker)
    bool rightBox = false;           // gap below the switch value
    bool top = false;                // M5: nothing above
};
LevelScale levelScale(std::int64_t overallPoints);

enum class SougouVariant { Normal = 0, FewMiss = 1, NoMiss = 2 };

// One mode's best time and date of a variant.
struct ModeBest {
    float time = 0.0f;  // 999.9 or 0 when empty
    std::string date;
};
ModeBest bestOfTopTable(const TopTable& table);
// Variant 1 takes slot 11 or 12, variant 2 slot 12 (see the detail file).
ModeBest bestOfDetails(const DetailRecord& fewMiss, const DetailRecord& noMiss, SougouVariant variant);

// The texts of one column.
struct ModeColumn {
    std::string time;    // lblTopTime
    LevelGrade level;    // lblTopLevel
    std::string points;  // lblPoint
    std::string date;    // lblDate
    std::int32_t value = 0;
};

struct SougouView {
    std::string caption, frame2, frame1;
    std::array<ModeColumn, 4> columns;
    std::string latestDate;     // Label13
    std::string overallPoints;  // Label1(0)
    bool scaleShown = false;    // every mode has points and the level is below M5
    std::string message;        // Label10, empty: hidden
    LevelGrade level;           // lblSougoLebel(0/1)
    LevelScale scale;
    std::string pointsNeeded;  // Label8(0)
    int category = -1;         // enabled Label11, −1: none
};

// Reads the mode files of the data folder without creating or changing any.
std::array<ModeBest, 4> readModeBests(const std::filesystem::path& dataFolder, SougouVariant variant);
SougouView buildSougouView(SougouVariant variant, const std::array<ModeBest, 4>& bests);

}  // namespace kf
