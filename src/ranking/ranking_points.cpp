/*
 * Turns mode times into ranking points and the user's standing. ModePoints maps one time through a
 * piecewise linear formula per mode, rounding only the product of time and factor. pointsSum adds
 * the four results in kListModes order, and OverallPoints rounds that sum. userStanding replaces
 * missing times by kNoTime before it computes points and levels from them.
 */
#include "ranking/ranking_points.h"

#include <cmath>

#include "core/format.h"
#include "practice/grading.h"

namespace kf::national {

namespace {
double whole(double v) { return static_cast<double>(roundToWhole(v)); }
}  // namespace

// Anything outside (0, 499] counts as no time, including kNoTime itself, negative values and NaN.
bool isNoTime(float seconds) { return !(seconds > 0.0f && seconds <= 499.0f); }

double ModePoints(PracticeMode mode, float seconds) {
    const double t = seconds;
    if (!(t > 0.0)) return 0.0;
    double p = 0.0;
    switch (mode) {
    case PracticeMode::LettersOnly:
        if (t > 140.0) return 0.0;
        // Example: 30 s gives 2 × (280000 − 60000) = 440000 points.
        p = 2.0 * (280000.0 - whole(2000.0 * t));
        break;
    case PracticeMode::MixedCase:
        if (t > 240.0) return 0.0;
        // The pieces meet at their breaks: at 45 s both give 200000 and at 60 s both give 180000.
        // A middle-piece result such as 50 s → 193333.33… stays fractional until the overall sum
        // is rounded.
        p = t < 45.0   ? 290000.0 - whole(2000.0 * t)
            : t < 60.0 ? (780000.0 - whole(4000.0 * t)) / 3.0
                       : 240000.0 - whole(1000.0 * t);
        break;
    case PracticeMode::AllKeys:
        if (t > 250.0) return 0.0;
        p = t < 55.0   ? 310000.0 - whole(2000.0 * t)
            : t < 70.0 ? (820000.0 - whole(4000.0 * t)) / 3.0
                       : 250000.0 - whole(1000.0 * t);
        break;
    case PracticeMode::Digits:
        if (t > 138.0) return 0.0;
        p = 276000.0 - whole(2000.0 * t);
        break;
    }
    return p < 0.0 ? 0.0 : p;
}

double pointsSum(const ModeTimes& times) {
    double sum = 0.0;
    for (std::size_t m = 0; m < kListModes.size(); ++m) sum += ModePoints(kListModes[m], times[m]);
    return sum;
}

std::int64_t OverallPoints(const ModeTimes& times) { return roundToWhole(pointsSum(times)); }

float currentTime(const TopRecord& best) { return isNoTime(best.time) ? kNoTime : best.time; }

// Adds the five laps; a sum outside (0, 499] becomes kNoTime.
float reachableTime(const TopRecord& bestLapsFirstFive) {
    float sum = 0.0f;
    for (float lap : bestLapsFirstFive.laps) sum += lap;
    return isNoTime(sum) ? kNoTime : sum;
}

// The overall level needs all four times, while the points still add up the modes that have one,
// because a missing time gives 0 points.
UserStanding userStanding(const ModeTimes& times) {
    UserStanding u;
    bool complete = true;
    for (std::size_t m = 0; m < kListModes.size(); ++m) {
        u.times[m] = isNoTime(times[m]) ? kNoTime : times[m];
        complete = complete && !isNoTime(times[m]);
        u.levels[m] = std::string(GradeTime(kListModes[m], u.times[m]).code);
    }
    u.points = OverallPoints(u.times);
    u.level = complete ? std::string(GradePoints(static_cast<double>(u.points)).code) : " -";
    return u;
}

}  // namespace kf::national
