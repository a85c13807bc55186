#pragma once
// The rules of a finished run that need no records: the timing check, the
// faces and texts of the result dialogs, the options read at the hand-off.
// The flow itself is ModeSession's (session/mode_session.h).
#include <string>

#include "practice/modes.h"

namespace kf {

struct Settings;

// The six faces of the rank-in dialog.
enum class RankOutcome {
    NotPlaced,   // Place 100
    NewBest,     // Place 0
    TopNoTie,    // ranks 2–15
    TopTie,      // ranks 1–15, tied
    LowerNoTie,  // ranks 16–100
    LowerTie,    // ranks 16–100, tied
};

RankOutcome rankOutcome(int place, bool tie);

// What frmDialog shows.
struct RankDialogInfo {
    RankOutcome outcome = RankOutcome::NotPlaced;
    int shownRank = 100;
    float behindBest = 0.0f;  // run time − time of entry 0
    float behind15th = 0.0f;  // run time − time of entry 14
    std::string name;         // offered in the name box (the mode's last entered name)
};

// What frmDialog2 shows; the texts are ready to display.
struct ResultLineInfo {
    std::string caption;  // "数字　成績"
    std::string rank;     // "新記録！", "100 位外", "    3 位"
    std::string time;     // "Time: 12.345s"
    std::string level;    // as on the practice screen
    std::string misses;   // "Ms: 3"
};

std::string resultLineCaption(PracticeMode mode, LetterCase letterCase);
std::string resultLineRank(int place, int shownRank);
std::string resultLineTime(float time);
std::string resultLineMisses(int misses);

// Options read at the hand-off (the flow is modal, nothing changes them meanwhile).
struct RunOptions {
    bool compact = false;          // settings slot 103 = 1
    bool detailsEachRun = true;    // the record detail screen after a run
    bool saveAbortedRuns = false;  // SaveAbortedRuns = −1
    bool backSpaceOnMiss = false;  // BackSpaceOnMiss = −1
    bool onceMode = false;         // "あと１回で終了(&O)" chosen

    static RunOptions from(const Settings& settings, bool onceMode);
};

// Seconds of wall-clock time a run may differ from its measured total before it
// is refused; runs at or above the mode's limit are not checked.
float plausibilityLimit(PracticeMode mode);
bool isPlausible(PracticeMode mode, float time, double wallSecondsAtGo, double wallSecondsNow);

inline constexpr const char* kUnstableMessage = "動作が不安定になっています。記録の保存に失敗しました。";
inline constexpr const char* kEndingMessage = "終了します。";

}  // namespace kf
