#pragma once
// Level codes: grading a run time of a mode, or the overall points, and the
// font a code is shown in.
#include <array>
#include <optional>
#include <string_view>

#include "practice/modes.h"

namespace kf {

inline constexpr std::string_view kGothicFont = "ＭＳ ゴシック";                // two-character codes
inline constexpr std::string_view kProportionalGothicFont = "ＭＳ Ｐゴシック";  // "A" … "J", "-"

constexpr int kLevelCount = 71;
// Best first: rank r (1 … 71) is kLevelCodes[r - 1]; "-" (no level) is last.
inline constexpr std::array<std::string_view, kLevelCount> kLevelCodes = {
    "V6", "V5", "V4", "V3", "V2", "V1",                                            //
    "R9", "R8", "R7", "R6", "R5", "R4", "R3", "R2", "R1",                          //
    "M9", "M8", "M7", "M6", "M5", "M4", "M3", "M2", "M1",                          //
    "ZZ", "ZX", "ZS", "ZA", "ZB", "ZC", "ZD", "ZE", "ZF", "ZG", "ZH", "ZI", "ZJ",  //
    "XX", "XS", "XA", "XB", "XC", "XD", "XE", "XF", "XG", "XH", "XI", "XJ",        //
    "SS", "SA", "SB", "SC", "SD", "SE", "SF", "SG", "SH", "SI", "SJ",              //
    "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "-"};
inline constexpr std::string_view kNoLevel = "-";

// A level code with the font that every label showing it takes.
struct LevelGrade {
    std::string_view code;  // one of kLevelCodes
    std::string_view font;  // kGothicFont or kProportionalGothicFont
    friend bool operator==(const LevelGrade&, const LevelGrade&) = default;
};

// Level of a 200-key time of the mode: the first level whose bound the time is
// below; "-" at or above the bound of "J" (and for NaN).
LevelGrade GradeTime(PracticeMode mode, double seconds);
// Level of a time as the user sees it, with three decimals (a Single in its
// own precision, as it is shown).
LevelGrade gradeShown(PracticeMode mode, float seconds);
LevelGrade gradeShown(PracticeMode mode, double seconds);
// Level of the overall points: the first level whose bound the points exceed;
// "-" at or below 250000.
LevelGrade GradePoints(double points);

// The font of a code: "ＭＳ ゴシック" for two characters, "ＭＳ Ｐゴシック" otherwise.
std::string_view levelFont(std::string_view code);
// Rank 1 ("V6") … 71 ("-"); nothing for a text that is no level code.
std::optional<int> levelRank(std::string_view code);
// The mode's best level: "M9" (letters only, digits), "R5" (mixed case), "V6" (all keys).
std::string_view firstLevel(PracticeMode mode);
// Bound B of a level in the mode's time table (a time below B gets the level
// or a better one); nothing for levels the mode does not use and for "-".
std::optional<double> levelTimeBound(PracticeMode mode, std::string_view code);
// Bound B of a level in the points table ("M5" … "J"); points above it reach it.
std::optional<double> levelPointsBound(std::string_view code);

}  // namespace kf
