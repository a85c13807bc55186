/*
 * Builds each mode's ladder of named target levels and turns a practice target, stored as two
 * floats in a top-table slot, into what the screens show and use. A target is either a ladder
 * level, whose value is the level's total time divided by 5, or a best-based kind, whose value
 * comes from the user's best less 0, 0.5, 1 or 2 seconds. ladderData holds each mode's numbers,
 * buildLadder expands them into the tables TargetLadder caches, and the public functions look
 * values up there by exact float match to give labels, pace values, the dialog's level list and a
 * run's outcome.
 */
#include "ranking/targets.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"

namespace kf {
namespace {

// Ordered from the fastest level (index 0) down to J; the entry text uses full-width letters for A
// … J.
constexpr const char* kCodes[kLadderLevels] = {
    "M9", "M8", "M7", "M6", "M5", "M4", "M3", "M2", "M1",                          //
    "ZZ", "ZX", "ZS", "ZA", "ZB", "ZC", "ZD", "ZE", "ZF", "ZG", "ZH", "ZI", "ZJ",  //
    "XX", "XS", "XA", "XB", "XC", "XD", "XE", "XF", "XG", "XH", "XI", "XJ",        //
    "SS", "SA", "SB", "SC", "SD", "SE", "SF", "SG", "SH", "SI", "SJ",              //
    "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J"};
constexpr int kSS = 34;  // index of "SS"
constexpr int kA = 45;   // index of "A"

constexpr const char* kFullWidthLetters[10] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ"};

// One second per level from the top down to SS; SA … SJ by the mode's step;
// A … J widen. The first listed level has no time of its own in the ladder and
// takes the grading bound (one second faster than the level below it).
struct ModeLadder {
    int firstListed;  // index of the first level the list can show
    int firstTimed;   // index of the first level with its own target time
    double ssTotal;   // total time of SS
    double sStep;     // step from SS to SJ
    double aToJ[10];  // A … J
    float belowJ[2];  // lap averages that continue the ladder for the paces
    double paceStep;  // step of the best-based paces
};

const ModeLadder& ladderData(PracticeMode mode) {
    // Fields in order: firstListed, firstTimed, ssTotal, sStep, aToJ, belowJ, paceStep. For
    // letters only, SS is 40 s and SJ 40 + 10 × 1.0 = 50 s, then A … J run from 52 to 115.
    static const ModeLadder lorS{5, 6, 40.0, 1.0, {52, 55, 59, 64, 70, 77, 85, 94, 104, 115}, {25.4f, 28.0f}, 0.5};
    static const ModeLadder landS{4,   5, 45.0, 1.5, {64, 70, 78, 88, 100, 114, 130, 148, 168, 190}, {42.8f, 48.0f},
                                  0.75};
    static const ModeLadder all{0, 0, 55.0, 1.5, {74, 80, 88, 98, 110, 124, 140, 158, 178, 200}, {44.8f, 50.0f}, 0.75};
    static const ModeLadder num{0, 3, 38.0, 1.0, {50, 53, 57, 62, 68, 75, 83, 92, 102, 113}, {25.0f, 27.6f}, 0.5};
    switch (mode) {
    case PracticeMode::LettersOnly: return lorS;
    case PracticeMode::MixedCase: return landS;
    case PracticeMode::AllKeys: return all;
    case PracticeMode::Digits: return num;
    }
    // Reached only for a value outside the enum; falls back to the letters-only data.
    return lorS;
}

// Every level gets its code and entry; levels before firstListed get no time or value here, and
// ladderIndexOf skips levels whose totalTime is not positive.
std::vector<LadderLevel> buildLadder(PracticeMode mode) {
    const ModeLadder& d = ladderData(mode);
    std::vector<LadderLevel> out(kLadderLevels);
    for (int i = 0; i < kLadderLevels; ++i) {
        LadderLevel& l = out[i];
        l.code = kCodes[i];
        l.entry = " Lv-" + (i >= kA ? std::string(kFullWidthLetters[i - kA]) : l.code);
        if (i < d.firstListed) continue;
        // Letters only: M4 (index 5) is 40 − (34 − 5) = 11 s, SC (37) is 40 + 1.0 × 3 = 43 s, and
        // C (47) is aToJ[2] = 59 s.
        double total = i <= kSS ? d.ssTotal - (kSS - i) : i < kA ? d.ssTotal + d.sStep * (i - kSS) : d.aToJ[i - kA];
        l.totalTime = static_cast<float>(total);
        // value is total / 5, the lap average the pace values use: 43 s gives 8.6.
        l.value = static_cast<float>(total / 5.0);
        // Listed levels before firstTimed are flagged; for letters only that is M4 (index 5)
        // alone.
        l.extrapolated = i < d.firstTimed;
    }
    return out;
}

double deduction(TargetKind kind) {
    switch (kind) {
    case TargetKind::BestMinus05: return 0.5;
    case TargetKind::BestMinus10: return 1.0;
    case TargetKind::BestMinus20: return 2.0;
    default: return 0.0;
    }
}

// E.g. best 60.0 with BestMinus10 gives (60.0 − 1.0) / 5 = 11.8.
float bestBasedValue(float best, TargetKind kind) {
    return static_cast<float>((static_cast<double>(best) - deduction(kind)) / 5.0);
}

std::string bestTooltip(float best, TargetKind kind) {
    // The shown time is 0.001 under the target, e.g. best 60.0 with BestMinus10 shows 58.999.
    return " " + formatNumber(static_cast<double>(best) - 0.001 - deduction(kind), "#0.000") + "秒 ";
}

std::string kindCaption(TargetKind kind) {
    switch (kind) {
    case TargetKind::Best: return "目標 - 自己ベスト";
    case TargetKind::BestMinus05: return "目標 - ベスト(-) 0.5秒";
    case TargetKind::BestMinus10: return "目標 - ベスト(-) 1.0秒";
    case TargetKind::BestMinus20: return "目標 - ベスト(-) 2.0秒";
    default: return {};
    }
}

}  // namespace

// A non-finite or negative value, or a kind that is not a whole number 0 … 4 (NaN fails the range
// test), gives a default Target.
Target targetFromRecord(const TopRecord& slot) {
    const float value = slot.laps[0];
    const float kind = slot.laps[1];
    if (!std::isfinite(value) || value < 0.0f) return {};
    if (!(kind >= 0.0f && kind <= 4.0f) || kind != std::floor(kind)) return {};
    return Target{value, static_cast<TargetKind>(static_cast<int>(kind))};
}

// Inverse of targetFromRecord; the kind goes in as a whole-number float.
void storeTarget(const Target& target, TopRecord& slot) {
    slot.laps[0] = target.value;
    slot.laps[1] = static_cast<float>(static_cast<int>(target.kind));
}

// Each mode's ladder is built on first use and kept for the program's life, so the returned
// references stay valid.
const std::vector<LadderLevel>& TargetLadder(PracticeMode mode) {
    static const std::vector<LadderLevel> lorS = buildLadder(PracticeMode::LettersOnly);
    static const std::vector<LadderLevel> landS = buildLadder(PracticeMode::MixedCase);
    static const std::vector<LadderLevel> all = buildLadder(PracticeMode::AllKeys);
    static const std::vector<LadderLevel> num = buildLadder(PracticeMode::Digits);
    switch (mode) {
    case PracticeMode::MixedCase: return landS;
    case PracticeMode::AllKeys: return all;
    case PracticeMode::Digits: return num;
    default: return lorS;
    }
}

namespace {
int ladderIndexOf(PracticeMode mode, float value) {
    // Zero means no target. Matching is exact float equality, which holds for values taken from
    // this same ladder, as chooseTarget stores level->value.
    if (value == 0.0f) return -1;
    const auto& ladder = TargetLadder(mode);
    for (int i = 0; i < kLadderLevels; ++i)
        if (ladder[i].totalTime > 0.0f && ladder[i].value == value) return i;
    return -1;
}
}  // namespace

std::optional<LadderLevel> ladderLevelOf(PracticeMode mode, float value) {
    int i = ladderIndexOf(mode, value);
    if (i < 0) return std::nullopt;
    return TargetLadder(mode)[i];
}

PaceValues ComputePaceValues(PracticeMode mode, const Target& target, const PaceValues& previous) {
    const ModeLadder& d = ladderData(mode);
    if (target.isBestBased()) {
        // Best-based: the target and two steps slower, e.g. 11.8 for AllKeys (step 0.75) gives
        // 11.8, 12.55, 13.3.
        const float s = static_cast<float>(d.paceStep);
        return PaceValues{target.value, target.value + s, target.value + 2.0f * s};
    }
    int i = ladderIndexOf(mode, target.value);
    if (i < 0) {
        // A level value off the ladder (a damaged slot, an older file) keeps the
        // paces it had; when there are none yet the dots still need a positive
        // pace, so it gets the best-based steps.
        const bool usable = previous.p1 > 0.0f && previous.p2 > 0.0f && previous.p3 > 0.0f;
        // A value that is not positive, NaN included, keeps previous whether it is usable or not.
        if (usable || !(target.value > 0.0f)) return previous;
        const float s = static_cast<float>(d.paceStep);
        return PaceValues{target.value, target.value + s, target.value + 2.0f * s};
    }
    const auto& ladder = TargetLadder(mode);
    auto at = [&](int k) { return k < kLadderLevels ? ladder[k].value : d.belowJ[k - kLadderLevels]; };
    return PaceValues{at(i), at(i + 1), at(i + 2)};
}

// 999.9 and 0 both mean no record.
bool isRecordTime(float best) { return std::isfinite(best) && best > 0.0f && best != 999.9f; }

TargetLabel levelLabel(const LadderLevel& level) {
    // For letters-only SC the tooltip reads " 43.0秒未満 ".
    return TargetLabel{"目標 -- " + level.code, " " + formatNumber(level.totalTime, "#0.0") + "秒未満 "};
}

DescribedTarget DescribeTarget(PracticeMode mode, const Target& target, float best) {
    // An unset target gets an empty label; a best-based one without a record keeps its stored
    // value, with a caption but no tooltip; a level value off the ladder gets no label.
    if (!target.isSet()) return {target, {}};
    if (target.isBestBased()) {
        if (!isRecordTime(best)) return {target, {kindCaption(target.kind), {}}};
        Target t{bestBasedValue(best, target.kind), target.kind};
        return {t, {kindCaption(target.kind), bestTooltip(best, target.kind)}};
    }
    if (auto level = ladderLevelOf(mode, target.value)) return {target, levelLabel(*level)};
    return {target, {}};
}

RefreshedTarget RefreshBestTarget(const Target& target, float newBest) {
    // Only best-based targets follow a new best; a nullopt tooltip means nothing changed.
    if (!target.isBestBased() || !isRecordTime(newBest)) return {target, std::nullopt};
    return {Target{bestBasedValue(newBest, target.kind), target.kind}, bestTooltip(newBest, target.kind)};
}

Outcome TargetOutcome(float targetValue, float runTime) {
    const float total = static_cast<float>(5.0 * static_cast<double>(targetValue));
    // Met only when the run is strictly faster than 5 × target: target 11.8 is 59.0 s, a 59.25 s
    // run falls short by 59.25 − 59.0 + 0.001 = 0.251 s, and a run of exactly 59.0 by 0.001.
    if (total > runTime) return {true, "目標達成！"};
    const double short_ = static_cast<double>(runTime) - static_cast<double>(total) + 0.001;
    return {false, "目標まであと " + formatNumber(short_, "##0.000") + "秒"};
}

std::vector<LadderLevel> targetLevelList(PracticeMode mode, float best) {
    const auto& ladder = TargetLadder(mode);
    // Without a record only A … J are offered.
    if (!isRecordTime(best)) return {ladder.begin() + kA, ladder.end()};
    const float lapAverage = static_cast<float>(static_cast<double>(best) / 5.0);
    int first = ladderData(mode).firstListed;
    // Drop the levels the best has already passed, keeping one level above it.
    while (first < kA && lapAverage >= ladder[first + 1].value) ++first;
    // Letters only, best 45.5: the lap average 9.1 passes every level up to SE (9.0) and stops
    // before SF (9.2), so the list starts at SE; first never passes A, so A … J are always
    // offered.
    return {ladder.begin() + first, ladder.end()};
}

DescribedTarget chooseTarget(PracticeMode mode, TargetOption option, const LadderLevel* level, float best) {
    switch (option) {
    case TargetOption::None: return {};
    case TargetOption::Level:
        // A level without a time, one before firstListed, sets no target.
        if (!level || level->totalTime <= 0.0f) return {};
        return {Target{level->value, TargetKind::Level}, levelLabel(*level)};
    default: break;
    }
    // Best-based options need a record; an option's number less one is its kind, the inverse of
    // optionOf.
    if (!isRecordTime(best)) return {};
    const auto kind = static_cast<TargetKind>(static_cast<int>(option) - 1);
    return {Target{bestBasedValue(best, kind), kind}, {kindCaption(kind), bestTooltip(best, kind)}};
}

TargetOption optionOf(const Target& target) {
    if (!target.isSet()) return TargetOption::None;
    if (!target.isBestBased()) return TargetOption::Level;
    return static_cast<TargetOption>(static_cast<int>(target.kind) + 1);
}

std::string targetDialogCaption(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly:
        return letterCase == LetterCase::Small ? "目標設定　〔 小文字のみ 〕" : "目標設定　〔 大文字のみ 〕";
    case PracticeMode::MixedCase: return "目標設定　 〔 大文字小文字混在 〕";
    case PracticeMode::AllKeys: return "目標設定　 〔 すべてのキー 〕";
    case PracticeMode::Digits: return "目標設定　〔 数字 〕";
    }
    return {};
}

}  // namespace kf
