#pragma once
// Points of the national ranking and of the record entry: a best time of a
// mode becomes points, the four make the overall points. These round the
// product of time and factor first and only the sum at the end, so a sum can
// be 1 away from the overall results screen, which rounds each mode.
#include <array>
#include <cstdint>
#include <string>

#include "core/top_record.h"
#include "practice/modes.h"

namespace kf::national {

// The lists' order of modes: LorS, LandS, All, Num.
constexpr std::array<PracticeMode, 4> kListModes = {PracticeMode::LettersOnly, PracticeMode::MixedCase,
                                                    PracticeMode::AllKeys, PracticeMode::Digits};
using ModeTimes = std::array<float, 4>;  // in kListModes order

// A missing time of the ranking: no record, or no full set of best laps.
constexpr float kNoTime = 999.0f;
bool isNoTime(float seconds);

// Points of a time, not rounded; 0 above the mode's limit and for no time.
double ModePoints(PracticeMode mode, float seconds);
// The four ModePoints, not rounded.
double pointsSum(const ModeTimes& times);
// Their sum rounded to a whole number (halves to the even neighbour).
std::int64_t OverallPoints(const ModeTimes& times);

// The user's current time of a mode (slot 0 of the prepared table) and the
// reachable one (sum of the five best laps, slot 108); 999 when missing.
float currentTime(const TopRecord& best);
float reachableTime(const TopRecord& bestLapsFirstFive);

// What the ranking shows of one set of the user's times.
struct UserStanding {
    ModeTimes times{};
    std::int64_t points = 0;
    std::string level;                  // overall level, " -" when a time is missing
    std::array<std::string, 4> levels;  // GradeTime of each time
};
UserStanding userStanding(const ModeTimes& times);

}  // namespace kf::national
