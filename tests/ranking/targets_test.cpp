/*
 * Checks the per-mode target ladder and the target logic built on it. Each ladder entry pairs a
 * level code with a five-lap total, and its value is that total divided by five. The tests cover
 * the levels offered for a given best, the three pace values a target yields, how a target is
 * stored in a record slot, captions and tooltips, moving best-based targets to a new best, the
 * reached message and the target dialog. The last test ties each timed ladder total to the grading
 * bound for the same level.
 */
#include "ranking/targets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kf {
namespace {

using M = PracticeMode;

// Collects the entry strings so a whole list can be compared in one assertion.
std::vector<std::string> entries(const std::vector<LadderLevel>& levels) {
    std::vector<std::string> out;
    for (const auto& l : levels) out.push_back(l.entry);
    return out;
}

// Turns a five-lap total into a per-lap value, e.g. 12.0 s gives 2.4. The tests compare floats
// exactly, so this helper must round the same way the ladder does.
float lap(double total) { return static_cast<float>(total / 5.0); }

// The LettersOnly ladder holds 55 levels, with A at index 45, so A … J are the last ten. Entries
// carry a leading space and full-width letters for A … J, while code holds the plain letter.
TEST(TargetLadder, EntriesAndTimesOfEachMode) {
    const auto& lorS = TargetLadder(M::LettersOnly);
    ASSERT_EQ(lorS.size(), 55u);
    EXPECT_EQ(lorS.front().entry, " Lv-M9");
    EXPECT_EQ(lorS[9].entry, " Lv-ZZ");
    EXPECT_EQ(lorS[44].entry, " Lv-SJ");
    EXPECT_EQ(lorS[45].entry, " Lv-Ａ");
    EXPECT_EQ(lorS.back().entry, " Lv-Ｊ");
    EXPECT_EQ(lorS.back().code, "J");

    struct Case {
        M mode;
        const char* code;
        float total;
    };
    // Each case pairs a code with its expected five-lap total. A code that is not listed in a mode
    // is still found in that mode's ladder, but with a total, and so a value, of zero.
    const Case cases[] = {
        {M::LettersOnly, "M3", 12.0f},
        {M::LettersOnly, "SS", 40.0f},
        {M::LettersOnly, "SJ", 50.0f},
        {M::LettersOnly, "A", 52.0f},
        {M::LettersOnly, "J", 115.0f},
        {M::MixedCase, "M4", 16.0f},
        {M::MixedCase, "SA", 46.5f},
        {M::MixedCase, "SJ", 60.0f},
        {M::MixedCase, "J", 190.0f},
        {M::AllKeys, "M9", 21.0f},
        {M::AllKeys, "SC", 59.5f},
        {M::AllKeys, "F", 124.0f},
        {M::Digits, "M6", 7.0f},
        {M::Digits, "XX", 26.0f},
        {M::Digits, "SJ", 48.0f},
        {M::Digits, "J", 113.0f},
        // The untimed top levels take their grading bound.
        {M::LettersOnly, "M4", 11.0f},
        {M::MixedCase, "M5", 15.0f},
        {M::Digits, "M9", 4.0f},
        {M::Digits, "M8", 5.0f},
        {M::Digits, "M7", 6.0f},
        // Never listed in the mode.
        {M::LettersOnly, "M5", 0.0f},
        {M::MixedCase, "M6", 0.0f},
    };
    // ASSERT stops a case whose code is missing from the ladder, so the iterator is never
    // dereferenced at end.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code));
        const auto& ladder = TargetLadder(c.mode);
        auto it = std::find_if(ladder.begin(), ladder.end(), [&](const auto& l) { return l.code == c.code; });
        ASSERT_NE(it, ladder.end());
        EXPECT_EQ(it->totalTime, c.total);
        EXPECT_EQ(it->value, lap(c.total));
    }
    // Only the flag's presence on the first Digits level and its absence on the fourth are fixed
    // here.
    EXPECT_TRUE(TargetLadder(M::Digits)[0].extrapolated);
    EXPECT_FALSE(TargetLadder(M::Digits)[3].extrapolated);
}

TEST(TargetLevelList, ReducedByTheBest) {
    // Without a record only A … J.
    const std::vector<std::string> aToJ = {" Lv-Ａ", " Lv-Ｂ", " Lv-Ｃ", " Lv-Ｄ", " Lv-Ｅ",
                                           " Lv-Ｆ", " Lv-Ｇ", " Lv-Ｈ", " Lv-Ｉ", " Lv-Ｊ"};
    // A best of 999.9, zero, a negative number or NaN all count as having no record, in every
    // mode.
    for (float none : {999.9f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        for (M mode : {M::LettersOnly, M::MixedCase, M::AllKeys, M::Digits})
            EXPECT_EQ(entries(targetLevelList(mode, none)), aToJ);

    struct Case {
        M mode;
        float best;
        const char* first;
        std::size_t count;
    };
    // The list starts one level above the level the best is graded. For example, LettersOnly
    // 49.999 is below SJ's 50.0 total, so it is graded SJ, and the list runs SI, SJ, then A … J,
    // which is 12 entries. A best of exactly 50.0 is not below SJ's total, so it is graded A and
    // the list starts at SJ with 11 entries.
    const Case cases[] = {
        {M::MixedCase, 16.999f, " Lv-M4", 54 - 4},  // 3.3998 is below M3's 3.4
        {M::MixedCase, 17.0f, " Lv-M3", 54 - 5},    // equal to M3's value: M4 is passed
        {M::MixedCase, 10.0f, " Lv-M5", 54 - 3},    // faster than everything: from the first listed level
        {M::AllKeys, 21.5f, " Lv-M9", 55},          // 4.3 below M8's 4.4
        {M::AllKeys, 22.0f, " Lv-M8", 54},
        {M::LettersOnly, 5.0f, " Lv-M4", 55 - 5},
        {M::LettersOnly, 12.0f, " Lv-M3", 55 - 6},
        {M::LettersOnly, 49.999f, " Lv-SI", 12},  // graded SJ: one level above it
        {M::LettersOnly, 50.0f, " Lv-SJ", 11},    // graded A
        {M::LettersOnly, 300.0f, " Lv-Ａ", 10},   // A … J always stay
        {M::Digits, 3.9f, " Lv-M9", 55},          // 0.78 below the 1.0 under M9
        {M::Digits, 5.0f, " Lv-M8", 54},          // 1.0: M9 is passed
        {M::Digits, 6.5f, " Lv-M7", 53},          // 1.3: M8 passed (1.2 below it), M7 not (1.4)
    };
    // Whatever the best, the list is never empty and always ends at J.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        const auto list = targetLevelList(c.mode, c.best);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().entry, c.first);
        EXPECT_EQ(list.size(), c.count);
        EXPECT_EQ(list.back().entry, " Lv-Ｊ");
    }
}

TEST(ComputePaceValues, LevelTargetsFollowTheLadder) {
    struct Case {
        M mode;
        double total;
        PaceValues pace;
    };
    const Case cases[] = {
        {M::LettersOnly, 12.0, {2.4f, 2.6f, 2.8f}},
        {M::MixedCase, 60.0, {12.0f, 12.8f, 14.0f}},
        {M::Digits, 113.0, {22.6f, 25.0f, 27.6f}},
        {M::AllKeys, 124.0, {24.8f, 28.0f, 31.6f}},
        {M::LettersOnly, 115.0, {23.0f, 25.4f, 28.0f}},
        {M::MixedCase, 190.0, {38.0f, 42.8f, 48.0f}},
        {M::AllKeys, 200.0, {40.0f, 44.8f, 50.0f}},
        {M::LettersOnly, 104.0, {20.8f, 23.0f, 25.4f}},  // I: J, then the first value below J
        {M::LettersOnly, 11.0, {2.2f, 2.4f, 2.6f}},      // M4, the untimed top level
        {M::Digits, 4.0, {0.8f, 1.0f, 1.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(ComputePaceValues(c.mode, Target{lap(c.total), TargetKind::Level}), c.pace);
    }
}

TEST(ComputePaceValues, BestBasedStepsAndUnknownValues) {
    // Best-based targets step by a fixed amount per lap. That is 0.75 in MixedCase and AllKeys, so
    // 3.0 gives 3.75 and 4.5, and 0.5 in LettersOnly and Digits, so 3.0 gives 3.5 and 4.0.
    const Target best{3.0f, TargetKind::BestMinus10};
    EXPECT_EQ(ComputePaceValues(M::MixedCase, best), (PaceValues{3.0f, 3.75f, 4.5f}));
    EXPECT_EQ(ComputePaceValues(M::AllKeys, best), (PaceValues{3.0f, 3.75f, 4.5f}));
    EXPECT_EQ(ComputePaceValues(M::LettersOnly, best), (PaceValues{3.0f, 3.5f, 4.0f}));
    EXPECT_EQ(ComputePaceValues(M::Digits, best), (PaceValues{3.0f, 3.5f, 4.0f}));

    // No target, or a value that is no ladder level: the previous paces stay.
    const PaceValues previous{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(ComputePaceValues(M::LettersOnly, Target{}, previous), previous);
    EXPECT_EQ(ComputePaceValues(M::LettersOnly, Target{2.41f, TargetKind::Level}, previous), previous);
    // LandS M6 is not listed in the mode, so its would-be value 2.8 is no level there.
    EXPECT_EQ(ComputePaceValues(M::MixedCase, Target{lap(14.0), TargetKind::Level}, previous), previous);
    // At load there are no paces yet: an off-ladder value still gives positive ones.
    EXPECT_EQ(ComputePaceValues(M::MixedCase, Target{2.8f, TargetKind::Level}), (PaceValues{2.8f, 3.55f, 4.3f}));
    EXPECT_EQ(ComputePaceValues(M::Digits, Target{2.41f, TargetKind::Level}), (PaceValues{2.41f, 2.91f, 3.41f}));
    // An empty target with no previous paces yields default paces.
    EXPECT_EQ(ComputePaceValues(M::Digits, Target{}), PaceValues{});
}

TEST(TargetStorage, SlotHundredKeepsValueInLapOneAndKindInLapTwo) {
    TopRecord slot;
    slot.name = "x";
    slot.time = 12.5f;
    slot.laps = {9, 9, 9, 9, 9};
    // The value goes into lap 1 and the kind's code into lap 2, with BestMinus20 stored as 4.0.
    // Laps 3–5, the name and the time are left as they were, and reading the slot back gives the
    // same target.
    storeTarget(Target{5.6f, TargetKind::BestMinus20}, slot);
    EXPECT_EQ(slot.laps[0], 5.6f);
    EXPECT_EQ(slot.laps[1], 4.0f);
    EXPECT_EQ(slot.laps[2], 9.0f);
    EXPECT_EQ(slot.name, "x");
    EXPECT_EQ(slot.time, 12.5f);
    EXPECT_EQ(targetFromRecord(slot), (Target{5.6f, TargetKind::BestMinus20}));

    // Damaged slots read as no target.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A kind code that is out of range (5.0, -1.0), fractional (1.5) or NaN reads back as no
    // target, as does a NaN or negative value.
    for (auto laps :
         {std::array<float, 5>{2.4f, 5.0f}, std::array<float, 5>{2.4f, 1.5f}, std::array<float, 5>{2.4f, -1.0f},
          std::array<float, 5>{nan, 0.0f}, std::array<float, 5>{-2.4f, 0.0f}, std::array<float, 5>{2.4f, nan}}) {
        TopRecord damaged;
        damaged.laps = laps;
        EXPECT_EQ(targetFromRecord(damaged), Target{});
    }
    EXPECT_EQ(targetFromRecord(TopRecord{}), Target{});
}

TEST(DescribeTarget, CaptionsTooltipsAndBestRefresh) {
    EXPECT_EQ(DescribeTarget(M::LettersOnly, Target{}, 20.0f).label, TargetLabel{});

    // A level caption shows the level code. The tooltip shows the level total with one decimal,
    // followed by 秒未満.
    auto level = DescribeTarget(M::MixedCase, Target{lap(16.0), TargetKind::Level}, 20.0f);
    EXPECT_EQ(level.label, (TargetLabel{"目標 -- M4", " 16.0秒未満 "}));
    EXPECT_EQ(DescribeTarget(M::MixedCase, Target{lap(46.5), TargetKind::Level}, 20.0f).label.tooltip, " 46.5秒未満 ");
    EXPECT_EQ(DescribeTarget(M::MixedCase, Target{lap(190.0), TargetKind::Level}, 20.0f).label,
              (TargetLabel{"目標 -- J", " 190.0秒未満 "}));
    // A value off the ladder shows nothing.
    EXPECT_EQ(DescribeTarget(M::MixedCase, Target{3.33f, TargetKind::Level}, 20.0f).label, TargetLabel{});

    struct Case {
        TargetKind kind;
        const char* caption;
        const char* tooltip;
        float value;
    };
    // With a table best of 30.0 the value is recomputed from that best minus the offset. For
    // BestMinus05, 30.0 − 0.5 = 29.5 gives the value 5.9, and the tooltip shows 29.499, which is
    // 0.001 under the goal.
    const Case cases[] = {
        {TargetKind::Best, "目標 - 自己ベスト", " 29.999秒 ", 6.0f},
        {TargetKind::BestMinus05, "目標 - ベスト(-) 0.5秒", " 29.499秒 ", 5.9f},
        {TargetKind::BestMinus10, "目標 - ベスト(-) 1.0秒", " 28.999秒 ", 5.8f},
        {TargetKind::BestMinus20, "目標 - ベスト(-) 2.0秒", " 27.999秒 ", 5.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The stored value is stale; the best of the table decides.
        auto d = DescribeTarget(M::AllKeys, Target{9.0f, c.kind}, 30.0f);
        EXPECT_EQ(d.label, (TargetLabel{c.caption, c.tooltip}));
        EXPECT_EQ(d.target, (Target{c.value, c.kind}));
    }
    // Without a record a best-based target keeps its value.
    auto noRecord = DescribeTarget(M::AllKeys, Target{6.0f, TargetKind::Best}, 999.9f);
    EXPECT_EQ(noRecord.target, (Target{6.0f, TargetKind::Best}));
    EXPECT_EQ(noRecord.label, (TargetLabel{"目標 - 自己ベスト", ""}));
}

TEST(RefreshBestTarget, MovesBestBasedTargetsOnly) {
    // 20.5 − 0.5 = 20.0 gives the lap value 4.0, and the tooltip is 19.999. A Level target is
    // returned as is, with no tooltip.
    auto r = RefreshBestTarget(Target{5.0f, TargetKind::BestMinus05}, 20.5f);
    EXPECT_EQ(r.target, (Target{4.0f, TargetKind::BestMinus05}));
    EXPECT_EQ(r.tooltip, " 19.999秒 ");

    const Target level{lap(16.0), TargetKind::Level};
    auto unchanged = RefreshBestTarget(level, 15.0f);
    EXPECT_EQ(unchanged.target, level);
    EXPECT_FALSE(unchanged.tooltip.has_value());
}

TEST(TargetOutcome, ReachedOnlyStrictlyBelowTheTargetTotal) {
    struct Case {
        float value;
        float run;
        bool reached;
        const char* message;
    };
    // A run reaches the target only when it is strictly below five times the value. Otherwise the
    // message gives the gap plus 0.001: 16.5 against 16.0 gives 0.501, and 201.25 against 190.0
    // gives 11.251.
    const Case cases[] = {
        {lap(16.0), 16.5f, false, "目標まであと 0.501秒"},
        {lap(16.0), 16.0f, false, "目標まであと 0.001秒"},  // equal does not reach
        {lap(16.0), 15.999f, true, "目標達成！"},
        {lap(16.0), 16.001f, false, "目標まであと 0.002秒"},
        {lap(46.5), 46.4f, true, "目標達成！"},
        {lap(190.0), 201.25f, false, "目標まであと 11.251秒"},
        {5.6f, 28.0f, false, "目標まであと 0.001秒"},  // 5 × 5.6 in single precision is 28
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const Outcome o = TargetOutcome(c.value, c.run);
        EXPECT_EQ(o.reached, c.reached);
        EXPECT_EQ(o.message, c.message);
    }
}

TEST(TargetDialog, ChoicesAndCaptions) {
    // The SJ entry is taken from the list so that chooseTarget gets a pointer into real list data.
    // SJ's 60.0 s total gives the value 12.0.
    const auto list = targetLevelList(M::MixedCase, 30.0f);
    auto sj = std::find_if(list.begin(), list.end(), [](const auto& l) { return l.code == "SJ"; });
    ASSERT_NE(sj, list.end());
    auto level = chooseTarget(M::MixedCase, TargetOption::Level, &*sj, 30.0f);
    EXPECT_EQ(level.target, (Target{12.0f, TargetKind::Level}));
    EXPECT_EQ(level.label, (TargetLabel{"目標 -- SJ", " 60.0秒未満 "}));
    EXPECT_EQ(optionOf(level.target), TargetOption::Level);

    // The level pointer is null here because only the level option reads it. With a best of 30.0,
    // BestMinus20 gives (30 − 2) / 5 = 5.6.
    auto minus2 = chooseTarget(M::MixedCase, TargetOption::BestMinus20, nullptr, 30.0f);
    EXPECT_EQ(minus2.target, (Target{5.6f, TargetKind::BestMinus20}));
    EXPECT_EQ(minus2.label.tooltip, " 27.999秒 ");
    EXPECT_EQ(optionOf(minus2.target), TargetOption::BestMinus20);

    // Choosing None ignores the level it is given, and optionOf maps the empty target back to
    // None.
    auto none = chooseTarget(M::MixedCase, TargetOption::None, &*sj, 30.0f);
    EXPECT_EQ(none.target, Target{});
    EXPECT_EQ(none.label, TargetLabel{});
    EXPECT_EQ(optionOf(none.target), TargetOption::None);
    // Best-based options need a record.
    EXPECT_EQ(chooseTarget(M::MixedCase, TargetOption::Best, nullptr, 999.9f).target, Target{});

    // The LettersOnly caption depends on the letter case. The MixedCase and AllKeys captions carry
    // an extra half-width space after the full-width one.
    EXPECT_EQ(targetDialogCaption(M::LettersOnly, LetterCase::Capitals), "目標設定　〔 大文字のみ 〕");
    EXPECT_EQ(targetDialogCaption(M::LettersOnly, LetterCase::Small), "目標設定　〔 小文字のみ 〕");
    EXPECT_EQ(targetDialogCaption(M::MixedCase, LetterCase::Capitals), "目標設定　 〔 大文字小文字混在 〕");
    EXPECT_EQ(targetDialogCaption(M::AllKeys, LetterCase::Capitals), "目標設定　 〔 すべてのキー 〕");
    EXPECT_EQ(targetDialogCaption(M::Digits, LetterCase::Capitals), "目標設定　〔 数字 〕");
}

}  // namespace
}  // namespace kf

#include "practice/grading.h"

namespace kf {
namespace {

// A level's target is the bound below which a run is graded that level.
TEST(TargetLadder, AgreesWithTheGradingBounds) {
    // For every timed level in every mode, the ladder total must equal the grading bound, and a
    // time 0.001 below that total must grade as that level.
    for (M mode : {M::LettersOnly, M::MixedCase, M::AllKeys, M::Digits}) {
        for (const auto& level : TargetLadder(mode)) {
            SCOPED_TRACE(level.code);
            // Untimed levels have a zero total and no bound of their own to compare, so they are
            // skipped.
            if (level.totalTime == 0.0f) continue;
            auto bound = levelTimeBound(mode, level.code);
            ASSERT_TRUE(bound.has_value());
            EXPECT_EQ(level.totalTime, static_cast<float>(*bound));
            EXPECT_EQ(GradeTime(mode, level.totalTime - 0.001).code, level.code);
        }
    }
}

}  // namespace
}  // namespace kf
