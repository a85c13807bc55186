/*
 * Grades a run time or an overall points total by scanning a table of bounds that is indexed by
 * rank and built once, on first use. Each time table belongs to one mode, and its bounds rise from
 * that mode's best level down to "J" (rank 70). The points table runs from "M5" to "J" with
 * falling bounds. When a scan finds no bound, it returns rank 71, "-". The bound lookups and
 * firstLevel read the same tables, so they report the same bounds that grading applies.
 */
#include "practice/grading.h"

#include <vector>

#include "core/format.h"

namespace kf {

namespace {

// Ranks are 1-based positions in kLevelCodes; 71 is one past "J", the last rank a table holds.
constexpr int kRankM9 = 16;
constexpr int kRankM5 = 20;
constexpr int kRankSS = 50;
constexpr int kRankSJ = 60;
constexpr int kRankNoLevel = 71;

// Bounds of one column, best level first; the column starts at `firstRank`
// and runs down to "J" (rank 70).
struct Column {
    int firstRank;
    std::vector<double> bounds;
};

// One second a level from the first level to "SS", then `stepAfterSS` to "SJ",
// then the ten one-letter bounds.
Column makeColumn(int firstRank, double firstBound, double stepAfterSS, std::initializer_list<double> aToJ) {
    Column column{firstRank, {}};
    double bound = firstBound;
    for (int rank = firstRank; rank <= kRankSS; ++rank, bound += 1.0) column.bounds.push_back(bound);
    // The first loop leaves bound one step past the last value it pushed, so it restarts from the
    // "SS" bound; letters only gives M9 6 … SS 40, then SA 41 … SJ 50, then A 52.
    bound = column.bounds.back();
    for (int rank = kRankSS + 1; rank <= kRankSJ; ++rank) {
        bound += stepAfterSS;
        column.bounds.push_back(bound);
    }
    column.bounds.insert(column.bounds.end(), aToJ);
    return column;
}

const Column& timeColumn(PracticeMode mode) {
    // Mixed case gives R5 6 … SS 45, SA 46.5 … SJ 60; all keys gives V6 6 … SS 55, SA 56.5 … SJ
    // 70.
    static const Column lettersOnly = makeColumn(kRankM9, 6, 1.0, {52, 55, 59, 64, 70, 77, 85, 94, 104, 115});
    static const Column mixedCase = makeColumn(11 /* R5 */, 6, 1.5, {64, 70, 78, 88, 100, 114, 130, 148, 168, 190});
    static const Column allKeys = makeColumn(1 /* V6 */, 6, 1.5, {74, 80, 88, 98, 110, 124, 140, 158, 178, 200});
    static const Column digits = makeColumn(kRankM9, 4, 1.0, {50, 53, 57, 62, 68, 75, 83, 92, 102, 113});
    switch (mode) {
    case PracticeMode::LettersOnly: return lettersOnly;
    case PracticeMode::MixedCase: return mixedCase;
    case PracticeMode::AllKeys: return allKeys;
    case PracticeMode::Digits: return digits;
    }
    // Reached only for a value outside the four enumerators.
    return lettersOnly;
}

const Column& pointsColumn() {
    static const Column column = [] {
        Column c{kRankM5, {}};
        // M5 gets 1300000 and each later rank 10000 less, so SJ gets 900000 before the ten letter
        // bounds.
        for (int rank = kRankM5; rank <= kRankSJ; ++rank) c.bounds.push_back(1300000.0 - 10000.0 * (rank - kRankM5));
        c.bounds.insert(c.bounds.end(),
                        {880000, 850000, 810000, 760000, 700000, 630000, 550000, 460000, 360000, 250000});
        return c;
    }();
    return column;
}

LevelGrade gradeOfRank(int rank) {
    // rank must be 1 … 71; it is not checked here.
    const std::string_view code = kLevelCodes[rank - 1];
    return {code, levelFont(code)};
}

std::optional<double> boundOf(const Column& column, std::string_view code) {
    const auto rank = levelRank(code);
    // Index rank - firstRank matches the order in which makeColumn pushed the bounds.
    if (!rank || *rank < column.firstRank || *rank >= kRankNoLevel) return std::nullopt;
    return column.bounds[*rank - column.firstRank];
}

}  // namespace

LevelGrade GradeTime(PracticeMode mode, double seconds) {
    const Column& column = timeColumn(mode);
    // The first bound strictly above the time wins, so a time equal to a bound gets the next worse
    // level: letters only 6.0 is not below M9's 6 and grades M8 (bound 7); NaN passes no
    // comparison and falls to "-".
    for (std::size_t i = 0; i < column.bounds.size(); ++i)
        if (seconds < column.bounds[i]) return gradeOfRank(column.firstRank + static_cast<int>(i));
    return gradeOfRank(kRankNoLevel);
}

// Both round to three decimals before grading, so the level matches the time as displayed rather
// than the raw value.
LevelGrade gradeShown(PracticeMode mode, float seconds) { return GradeTime(mode, shownValue(seconds, 3)); }
LevelGrade gradeShown(PracticeMode mode, double seconds) { return GradeTime(mode, roundShown(seconds, 3)); }

LevelGrade GradePoints(double points) {
    const Column& column = pointsColumn();
    for (std::size_t i = 0; i < column.bounds.size(); ++i)
        if (points > column.bounds[i]) return gradeOfRank(column.firstRank + static_cast<int>(i));
    return gradeOfRank(kRankNoLevel);
}

std::string_view levelFont(std::string_view code) { return code.size() == 2 ? kGothicFont : kProportionalGothicFont; }

std::optional<int> levelRank(std::string_view code) {
    // Linear search; rank is index + 1.
    for (int i = 0; i < kLevelCount; ++i)
        if (kLevelCodes[i] == code) return i + 1;
    return std::nullopt;
}

std::string_view firstLevel(PracticeMode mode) { return kLevelCodes[timeColumn(mode).firstRank - 1]; }

std::optional<double> levelTimeBound(PracticeMode mode, std::string_view code) {
    return boundOf(timeColumn(mode), code);
}

std::optional<double> levelPointsBound(std::string_view code) { return boundOf(pointsColumn(), code); }

}  // namespace kf
