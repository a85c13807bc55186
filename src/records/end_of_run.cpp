/*
 * Turns a run's table place into a rank outcome and the pieces of the end-of-run result line. It
 * also copies the settings that shape a run into RunOptions and checks a finished time against the
 * wall clock.
 */
#include "records/end_of_run.h"

#include <cmath>
#include <string>

#include "core/format.h"
#include "records/settings.h"
#include "records/top_table.h"

namespace kf {

// The checks run in order: not placed first, then the named places, where a tie wins over a new
// best. A tie at place 0 is therefore TopTie, not NewBest.
RankOutcome rankOutcome(int place, bool tie) {
    if (place >= kNotPlaced) return RankOutcome::NotPlaced;
    if (place <= kLastNamedPlace) {
        if (tie) return RankOutcome::TopTie;
        return place == 0 ? RankOutcome::NewBest : RankOutcome::TopNoTie;
    }
    return tie ? RankOutcome::LowerTie : RankOutcome::LowerNoTie;
}

std::string resultLineCaption(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? "小文字のみ　成績" : "大文字のみ　成績";
    case PracticeMode::MixedCase: return "大文字小文字混在　成績";
    case PracticeMode::AllKeys: return "すべてのキー　成績";
    case PracticeMode::Digits: return "数字　成績";
    }
    return {};
}

// Place 0 shows the new-record text and ignores shownRank.
std::string resultLineRank(int place, int shownRank) {
    if (place == 0) return "新記録！";
    if (place >= kNotPlaced) return "100 位外";
    return alignRight(std::to_string(shownRank), 5) + " 位";
}

std::string resultLineTime(float time) { return "Time:" + alignRight(formatNumber(time, "#0.000"), 7) + "s"; }

std::string resultLineMisses(int misses) { return "Ms:" + alignRight(std::to_string(misses), 2); }

RunOptions RunOptions::from(const Settings& settings, bool onceMode) {
    RunOptions o;
    o.compact = settings.compactMode();
    o.detailsEachRun = settings.detailsEachRun();
    o.saveAbortedRuns = settings.keepsAbortedRuns();
    o.backSpaceOnMiss = settings.backSpaceAfterMiss();
    o.onceMode = onceMode;
    return o;
}

float plausibilityLimit(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return 30.0f;
    case PracticeMode::MixedCase: return 35.0f;
    case PracticeMode::AllKeys: return 45.0f;
    case PracticeMode::Digits: return 28.0f;
    }
    return 30.0f;
}

// Times at or above the mode's limit pass unchecked. A shorter time must be within 0.5 s of the
// wall-clock time since GO. Over midnight, GO at 86399.0 and now 19.5 give an elapsed time of
// 20.5, so a 20.0 time passes.
bool isPlausible(PracticeMode mode, float time, double wallSecondsAtGo, double wallSecondsNow) {
    if (time >= plausibilityLimit(mode)) return true;
    double elapsed = wallSecondsNow - wallSecondsAtGo;
    if (elapsed < 0) elapsed += 86400;  // the run went over midnight
    return !(std::fabs(elapsed - time) > 0.5);
}

}  // namespace kf
