#pragma once
// What happens between the 200th correct key and the next READY: timing check,
// grading, storing, ranking, the result dialogs, history and logs. Runs the
// same way on the practice screen of every mode; the screen and the user are
// reached only through EndOfRunScreen, so the whole flow runs in tests without Qt.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"
#include "practice/run_log.h"

namespace kf {

class TopTable;
struct Settings;
struct Target;
struct PaceValues;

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

// Result screens that open after a run.
enum class AfterRunScreen { Top15, RecordDetail };

// The practice screen and the user, as the flow needs them. Dialog methods are
// modal: they return when the user has closed the dialog.
class EndOfRunScreen {
public:
    virtual ~EndOfRunScreen() = default;

    virtual void stopElapsedTimer() = 0;
    virtual void showLap5(const std::string& text) = 0;     // "#0.0" and one space
    virtual void showElapsed(const std::string& text) = 0;  // "#00.0" and one space
    virtual void stopKeys() = 0;                            // no key is judged any more
    virtual void showLevel(const std::string& levelCode) = 0;
    // targetSet is false while the target value is 0: the message is not shown then.
    virtual void showTargetOutcome(bool targetSet, bool reached, const std::string& message) = 0;
    virtual void stopPaceDots() = 0;
    // Top-15, top-99 and past-10 commands, and the three best-record detail
    // commands whose records exist (menu bar and compact pop-up menu alike).
    virtual void enableResultCommands(bool bestDetail, bool fewMissDetail, bool noMissDetail) = 0;
    // Elapsed time, laps and misses visible whatever the display options; the
    // strip's underline out of sight.
    virtual void showRunFigures() = 0;
    // A best-based target followed a new best: the target label's tooltip changes.
    virtual void targetChanged() = 0;

    // frmDialog. Returns the text of the name box when the user accepted it,
    // nothing when the dialog was closed otherwise.
    virtual std::optional<std::string> rankDialog(const RankDialogInfo& info) = 0;
    // frmDialog2.
    virtual void resultLine(const ResultLineInfo& info) = 0;
    // frmKeikoku.
    virtual void warn(const std::string& text) = 0;
    // Files that could not be written, damaged originals kept aside: told in
    // one message.
    virtual void reportFiles(const FileReport& report) = 0;

    // Opens a result screen modal, marked as opened after a run. Top15 with
    // detailAfterwards opens the record detail screen itself when it closes.
    // Returns false while the screen is not available.
    virtual bool openAfterRun(AfterRunScreen screen, bool detailAfterwards) = 0;
    // Same, naming the run's Place (the top-15 screen marks that entry).
    virtual bool openAfterRun(AfterRunScreen screen, bool detailAfterwards, int place) {
        return openAfterRun(screen, detailAfterwards);
    }

    virtual void prepareIdle() = 0;
    // Copies the mode's state into its top table and stages the table in
    // `batch` (stored with the run's other files); writes the settings (with
    // the window position).
    virtual FileReport saveModeState(FileBatch& batch) = 0;
    // Once mode: shows the message and closes the practice screen, which ends
    // the program.
    virtual void endProgram(const std::string& message) = 0;
};

// Options read at the hand-off (the flow is modal, nothing changes them meanwhile).
struct RunOptions {
    bool compact = false;          // settings slot 103 = 1
    bool detailsEachRun = true;    // the record detail screen after a run
    bool saveAbortedRuns = false;  // SaveAbortedRuns = −1
    bool backSpaceOnMiss = false;  // BackSpaceOnMiss = −1
    bool onceMode = false;         // "あと１回で終了(&O)" chosen

    static RunOptions from(const Settings& settings, bool onceMode);
};

// The practice screen's mode data that the flow reads and changes.
struct ModeRecords {
    PracticeMode mode = PracticeMode::LettersOnly;
    LetterCase letterCase = LetterCase::Capitals;
    TopTable* table = nullptr;
    Target* target = nullptr;
    PaceValues* pace = nullptr;
    std::int32_t* runCounter = nullptr;
    std::string* lastName = nullptr;  // the name offered by the next rank-in dialog
};

struct FinishResult {
    bool stored = false;  // false: refused by the timing check, nothing written
    int place = 100;
    int tieCount = 0;
    int shownRank = 100;
    std::string levelCode;
};

// Seconds of wall-clock time a run may differ from its measured total before it
// is refused; runs at or above the mode's limit are not checked.
float plausibilityLimit(PracticeMode mode);
bool isPlausible(PracticeMode mode, float time, double wallSecondsAtGo, double wallSecondsNow);

inline constexpr const char* kUnstableMessage = "動作が不安定になっています。記録の保存に失敗しました。";
inline constexpr const char* kEndingMessage = "終了します。";

class EndOfRunFlow {
public:
    EndOfRunFlow(std::filesystem::path dataFolder, const Clock& clock, EndOfRunScreen& screen);

    // The hand-off of a finished run (position 200): currentRun holds laps 1–4
    // and the misses, log the keystrokes. The run's record files are stored
    // together once nothing is left to ask (all or none of them), the
    // history line last.
    FinishResult finishRun(ModeRecords& records, const RunOptions& options, const RunLog& log, TopRecord& currentRun);

    // A run that was going is aborted (Esc, restart, run-time or miss limit,
    // closing the screen): only its history line, and only when wanted.
    void runAborted(PracticeMode mode, const RunOptions& options, TopRecord& currentRun, float elapsedSeconds);

private:
    std::filesystem::path m_folder;
    const Clock& m_clock;
    EndOfRunScreen& m_screen;
};

}  // namespace kf
