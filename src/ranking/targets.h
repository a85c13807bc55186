#pragma once
// Target times per mode, the level ladders they are chosen from, the paces of
// the three guide dots and the verdict on a finished run. Times are seconds in
// single precision; a target is held as a lap average (total ÷ 5).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/top_record.h"
#include "practice/modes.h"

namespace kf {

enum class TargetKind {
    Level = 0,        // a ladder level (or no target when the value is 0)
    Best = 1,         // own best
    BestMinus05 = 2,  // best − 0.5 s
    BestMinus10 = 3,  // best − 1.0 s
    BestMinus20 = 4,  // best − 2.0 s
};

struct Target {
    float value = 0.0f;  // lap average in seconds; 0 = no target
    TargetKind kind = TargetKind::Level;

    bool isSet() const { return value != 0.0f; }
    bool isBestBased() const { return kind != TargetKind::Level; }
    friend bool operator==(const Target&, const Target&) = default;
};

// The target lives in the table's slot 100 (ModeStateSlot): lap 1 the value,
// lap 2 the kind. Only those two fields are touched; a kind that is not a whole
// number 0–4 or a value that is not finite reads as no target.
constexpr int kTargetSlot = 100;
Target targetFromRecord(const TopRecord& modeStateSlot);
void storeTarget(const Target& target, TopRecord& modeStateSlot);

// Seconds per lap of dot 1, 2 and 3: p1 is the target, p2 and p3 slower.
struct PaceValues {
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;
    float operator[](int dot) const { return dot == 0 ? p1 : dot == 1 ? p2 : p3; }
    friend bool operator==(const PaceValues&, const PaceValues&) = default;
};

// Kind 1–4: value, value + s, value + 2s (s = 0.5 in LorS/Num, 0.75 in LandS/All).
// Kind 0 on a ladder level: that level and the next two slower ones (continuing
// below J with the mode's two extra lap averages). Otherwise `previous` is kept,
// except that a set value off the ladder with no usable previous paces (at
// screen load) gets the best-based steps, so the dots never run at pace 0.
PaceValues ComputePaceValues(PracticeMode mode, const Target& target, const PaceValues& previous = {});

// A best time of 999.9 (an empty table entry), 0 or anything not positive and
// finite is no record.
bool isRecordTime(float best);

// Caption and tooltip of the practice screen's target label Label8 (UTF-8).
struct TargetLabel {
    std::string caption;
    std::string tooltip;
    friend bool operator==(const TargetLabel&, const TargetLabel&) = default;
};

struct DescribedTarget {
    Target target;  // best-based kinds refreshed from the best
    TargetLabel label;
};
// At practice screen load. A best-based target follows `best`; without a record
// it keeps its stored value and gets an empty tooltip.
DescribedTarget DescribeTarget(PracticeMode mode, const Target& target, float best);

// After a run that took first place: a best-based target moves to the new best
// and gets a new tooltip; a level target is returned unchanged with no tooltip.
struct RefreshedTarget {
    Target target;
    std::optional<std::string> tooltip;  // set when the label's tooltip changes
};
RefreshedTarget RefreshBestTarget(const Target& target, float newBest);

// Reached when 5 × value (in single precision) is strictly above the run time.
struct Outcome {
    bool reached = false;
    std::string message;  // "目標達成！" or "目標まであと 0.501秒"
};
Outcome TargetOutcome(float targetValue, float runTime);

// ---- Level ladder and the level list of frmMokuhyou ----

// One of the 55 levels M9 … J that the dialog can list.
struct LadderLevel {
    std::string code;        // "M9", "ZZ", "A" (ASCII)
    std::string entry;       // " Lv-M9", " Lv-Ａ" (single letters full-width)
    float totalTime = 0.0f;  // bound of the level in seconds
    float value = 0.0f;      // target lap average: float(totalTime / 5)
    // The ladder's own table has no time for the one-step-above levels (LorS M4,
    // LandS M5, Num M7–M9); they take the grading bound of the level instead so
    // choosing one gives a working target.
    bool extrapolated = false;
};

constexpr int kLadderLevels = 55;
// All 55 levels of the mode in order M9 first, J last (levels never listed in
// the mode are included with totalTime 0 and value 0).
const std::vector<LadderLevel>& TargetLadder(PracticeMode mode);
// The ladder level whose value equals `value` exactly, if any.
std::optional<LadderLevel> ladderLevelOf(PracticeMode mode, float value);

// The entries offered by the dialog: without a record only A … J; with one,
// from the mode's first listed level down to J, less the levels above the one
// just beyond what the best has reached.
std::vector<LadderLevel> targetLevelList(PracticeMode mode, float best);

// Label texts of a level target: "目標 -- M4" and " 16.0秒未満 ".
TargetLabel levelLabel(const LadderLevel& level);

// The options of frmMokuhyou, Option1(0) … Option1(5).
enum class TargetOption { None = 0, Level = 1, Best = 2, BestMinus05 = 3, BestMinus10 = 4, BestMinus20 = 5 };

// What "OK" does for the chosen option; `level` is the selected list entry
// (used by TargetOption::Level only).
DescribedTarget chooseTarget(PracticeMode mode, TargetOption option, const LadderLevel* level, float best);
// The option that shows a stored target when the dialog opens.
TargetOption optionOf(const Target& target);

// Window caption of frmMokuhyou for the mode.
std::string targetDialogCaption(PracticeMode mode, LetterCase letterCase);

}  // namespace kf
