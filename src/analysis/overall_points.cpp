/*
 * Turns each mode's best time into points with a piecewise linear formula, sums the four, and
 * grades the sum into a category, a level and a scale toward the next level. readModeBests loads
 * one best time per mode, from slot 0 of the mode's top table or from its detail records depending
 * on the variant. buildSougouView passes those bests through ModePoints, GradeTime, OverallPoints,
 * categoryIndex and levelScale to fill every text of the view.
 */
#include "analysis/overall_points.h"

#include <algorithm>
#include <cmath>

#include "core/file_io.h"
#include "core/format.h"
#include "records/detail_records.h"
#include "records/top_table.h"
#include "records/store/mode_store.h"

namespace kf {

// Each limit is the time at which that mode's formula in ModePoints falls to exactly 0, e.g.
// LettersOnly: 2 × (280000 − 2000 × 140) = 0.
double pointsTimeLimit(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return 140.0;
    case PracticeMode::MixedCase: return 240.0;
    case PracticeMode::AllKeys: return 250.0;
    case PracticeMode::Digits: return 138.0;
    }
    return 0.0;
}

bool earnsPoints(PracticeMode mode, double t) { return t > 0.0 && t <= pointsTimeLimit(mode); }

std::int32_t ModePoints(PracticeMode mode, double t) {
    if (!earnsPoints(mode, t)) return 0;
    double p = 0.0;
    switch (mode) {
    case PracticeMode::LettersOnly: p = 2.0 * (280000.0 - 2000.0 * t); break;
    case PracticeMode::MixedCase:
        // The three pieces meet: at 45 s both sides give 200000 and at 60 s both give 180000, so
        // the points fall without a step.
        p = t < 45.0 ? 290000.0 - 2000.0 * t : t < 60.0 ? (780000.0 - 4000.0 * t) / 3.0 : 240000.0 - 1000.0 * t;
        break;
    case PracticeMode::AllKeys:
        // Same shape as MixedCase with breaks at 55 s and 70 s, again 200000 and 180000 on both
        // sides.
        p = t < 55.0 ? 310000.0 - 2000.0 * t : t < 70.0 ? (820000.0 - 4000.0 * t) / 3.0 : 250000.0 - 1000.0 * t;
        break;
    case PracticeMode::Digits: p = 276000.0 - 2000.0 * t; break;
    }
    // The clamp runs in 64 bits before the narrowing cast, so a negative rounded value becomes 0.
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, roundToWhole(p)));
}

std::int64_t OverallPoints(const std::array<std::int32_t, 4>& modePoints) {
    std::int64_t sum = 0;
    for (std::int32_t p : modePoints) sum += p;
    return sum;
}

// Bounds are strict: exactly 1000000 points is category 2, one point more is category 1.
int categoryIndex(std::int64_t points) {
    if (points > 1100000) return 0;
    if (points > 1000000) return 1;
    if (points > 900000) return 2;
    return 3;
}

LevelScale levelScale(std::int64_t points) {
    LevelScale s;
    // The level is graded in single precision, as the stored ladder was.
    s.level = GradePoints(static_cast<float>(points));
    // levelRank is dereferenced unchecked, so the graded code must be one it knows; the neighbours
    // are read as kLevelCodes[rank − 2] above and kLevelCodes[rank] below, and the last rank gets
    // kNoLevel below.
    const int rank = *levelRank(s.level.code);
    if (s.level.code == "M5") {
        s.top = true;
        return s;
    }
    const std::string_view higher = kLevelCodes[static_cast<std::size_t>(rank - 2)];
    const std::string_view lower = rank < kLevelCount ? kLevelCodes[static_cast<std::size_t>(rank)] : kNoLevel;
    s.higher = {higher, levelFont(higher)};
    s.lower = {lower, levelFont(lower)};
    s.nextThreshold = static_cast<std::int64_t>(*levelPointsBound(higher));
    s.gap = s.nextThreshold - points;
    if (auto own = levelPointsBound(s.level.code)) {
        s.bandWidth = s.nextThreshold - static_cast<std::int64_t>(*own);
        // The marker takes the right box while less than half the band remains: with a band of
        // 100000 and a gap of 40000, 40000 < 50001 holds.
        s.rightBox = s.gap < s.bandWidth / 2 + 1;
    }
    return s;
}

ModeBest bestOfTopTable(const TopTable& table) { return {table[0].time, table[0].date}; }

ModeBest bestOfDetails(const DetailRecord& fewMiss, const DetailRecord& noMiss, SougouVariant variant) {
    auto of = [](const DetailRecord& r) {
        if (r.isEmpty()) return ModeBest{0.0f, "-"};
        return ModeBest{r.time, r.date.empty() ? std::string("-") : r.date};
    };
    if (variant == SougouVariant::NoMiss || fewMiss.isEmpty()) return of(noMiss);
    if (noMiss.isEmpty()) return of(fewMiss);
    // Both records filled: the faster time wins and a tie goes to the no-miss record.
    return fewMiss.time < noMiss.time ? of(fewMiss) : of(noMiss);
}

std::array<ModeBest, 4> readModeBests(const std::filesystem::path& dataFolder, SougouVariant variant) {
    std::array<ModeBest, 4> bests;
    for (std::size_t m = 0; m < kAllModes.size(); ++m) {
        const PracticeMode mode = kAllModes[m];
        if (variant == SougouVariant::Normal) {
            // Only slot 0 is needed; a missing file reads as an empty table.
            bests[m] = bestOfTopTable(ModeStore(dataFolder, mode).loadTable());
        } else {
            const DetailRecords records = ModeStore(dataFolder, mode).loadDetails();
            bests[m] = bestOfDetails(records[FewMissRecord], records[NoMissRecord], variant);
        }
    }
    return bests;
}

SougouView buildSougouView(SougouVariant variant, const std::array<ModeBest, 4>& bests) {
    static constexpr const char* kCaptions[3][3] = {
        {"キーフォルン　　総合成績", "各モードの成績", "総合成績"},
        {"キーフォルン　　ミス１％以内総合成績", "各モードのミス１％以内成績", "ミス１％以内総合成績"},
        {"キーフォルン　　ノーミス総合成績", "各モードのノーミス成績", "ノーミス総合成績"}};
    SougouView v;
    const auto& captions = kCaptions[static_cast<int>(variant)];
    v.caption = captions[0];
    v.frame2 = captions[1];
    v.frame1 = captions[2];

    std::array<std::int32_t, 4> points{};
    bool allScored = true;
    for (std::size_t m = 0; m < 4; ++m) {
        const PracticeMode mode = kAllModes[m];
        const double t = bests[m].time;
        ModeColumn& c = v.columns[m];
        c.value = points[m] = ModePoints(mode, t);
        if (!earnsPoints(mode, t)) {
            c.level = {kNoLevel, levelFont(kNoLevel)};
            c.points = "- ";
        } else {
            c.level = GradeTime(mode, t);
            c.points = std::to_string(c.value);
        }
        // Empty bests hold 0 or 999.9, so they fall outside this range and the column shows
        // dashes.
        if (t > 0.0 && t < 999.0) {
            c.time = formatNumber(bests[m].time, "#0.000");
            c.date = bests[m].date;
        } else {
            c.time = "- ";
            c.date = "-";
        }
        if (c.value < 1) allScored = false;
        // Dates are compared as strings, so Label13 gets the largest of the four date texts.
        v.latestDate = std::max(v.latestDate, c.date);
    }
    const std::int64_t overall = OverallPoints(points);
    v.overallPoints = std::to_string(overall);
    if (!allScored) {
        v.message = "総合レベルを表示するには、すべてのモードで記録を出す必要があります。";
        return v;
    }
    v.category = categoryIndex(overall);
    v.scale = levelScale(overall);
    v.level = v.scale.level;
    if (v.scale.top) {
        v.message = "レベルM5に到達しました！あなたは人間ではありません。";
        return v;
    }
    v.scaleShown = true;
    // The label shows gap + 1: with a threshold of 1000000 and 990000 points it reads 10001.
    v.pointsNeeded = std::to_string(v.scale.gap + 1);
    return v;
}

}  // namespace kf
