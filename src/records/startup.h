#pragma once
// The start of the program without the window system: where the data lives,
// the house-keeping of the data files, the settings, the window placement and
// the command-line argument; and the close-down of a practice screen.
// src/app does the parts that need Qt (single instance, screen size, message
// boxes, the launch list, the first screen).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/modes.h"
#include "ranking/targets.h"
#include "records/detail_records.h"  // kDetailExportFileName
#include "records/history.h"         // kHistoryFolderName
#include "records/program_state.h"
#include "records/settings.h"
#include "records/top_table.h"

namespace kf {

inline constexpr const char* kAlreadyRunningMessage = "すでに起動しています。";
inline constexpr const char* kNoLockMessage = "データフォルダに書き込めないため、キーフォルンを起動できません。";
inline constexpr const char* kDiskFullAtStartMessage = "ディスクに空きがないため、キーフォルンを起動できません。";
inline constexpr const char* kOneFileOnlyMessage = "参照できるファイルはひとつだけです。";
inline constexpr const char* kRankingListFileName = "KFlkg.csv";
inline constexpr const char* kLockFileName = "keyforn.lock";

// The designed inner size of the letters-only screen, twips.
inline constexpr std::int32_t kDesignWidth = 9840;
inline constexpr std::int32_t kDesignHeight = 4335;

// The data folder: $KEYFORN_HOME when set, otherwise $XDG_DATA_HOME/keyforn,
// otherwise ~/.local/share/keyforn. Arguments are the variables' values
// (null when unset).
std::filesystem::path dataFolderFor(const char* keyfornHome, const char* xdgDataHome, const char* home);
std::filesystem::path dataFolderFromEnvironment();
// Creates the folder (and its parents) when missing.
bool ensureDataFolder(const std::filesystem::path& folder, std::string* error = nullptr);
// Why the lock of the data folder could not be made, in the user's words:
// a full disk, or a folder that cannot be written to.
const char* noLockMessage(const std::filesystem::path& folder);

// Window placement, all in twips. A saved position that would leave the window
// off the screen (or a top of 0, "never saved") centres it.
struct Placement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    bool centred = false;
};
Placement placeWindow(std::int32_t savedLeft, std::int32_t savedTop, std::int32_t screenWidth,
                      std::int32_t screenHeight, std::int32_t windowWidth, std::int32_t windowHeight);

// The program's argument text. Several arguments are joined with one blank,
// as they would stand on a command line.
enum class ArgumentKind {
    None,        // no argument, or one that is not a detail file: forgotten
    TwoFiles,    // "*log*log" or "*LOG*LOG": kOneFileOnlyMessage
    DetailFile,  // a detail file to open in the record detail screen
};
struct ArgumentResult {
    ArgumentKind kind = ArgumentKind::None;
    std::string file;                               // DetailFile: the text as given
    PracticeMode mode = PracticeMode::LettersOnly;  // DetailFile: from the name
};
ArgumentResult classifyArgument(std::string_view argument);

// An entry of the start-up launch list (settings slots 193–197).
struct LaunchEntry {
    std::string target;          // file, program or address, as stored
    std::int32_t showState = 0;  // passed through; Linux has no equivalent
};

struct StartUpInput {
    // Available screen area and the letters-only window's outer size as
    // designed (inner 9840 x 4335 plus menu bar and frame), twips.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t windowWidth = kDesignWidth;
    std::int32_t windowHeight = kDesignHeight;
    std::optional<std::string> argument;  // UTF-8
};

struct StartUpResult {
    std::vector<LaunchEntry> launches;  // first start only; open them, ignore failures
    bool oneFileOnly = false;           // show kOneFileOnlyMessage
    // Open the record detail screen on this file (detail record 10), in front
    // of the letters-only screen; closing it ends the program.
    std::optional<ArgumentResult> externalDetail;
    PracticeMode firstMode = PracticeMode::LettersOnly;  // the screen to show
    // What the user is told at start: files that could not be read or
    // written, a folder standing where a file should be (not fatal).
    FileReport failures;
};

// The start-up sequence after the single-instance check: house-keeping of the
// data files, renames of older detail files, KF全履歴, PracticeStartTime, the
// letters-only records, KFlkg.csv, the settings (Com.kfn migration, load or a
// new file), the launch list, placement, screen size, letter case and
// StartMode 1, the first-start defaults and the argument. state.dataFolder
// and state.clock must be set. The launch list and the argument are handled
// on the first call only.
StartUpResult StartUp(ProgramState& state, const StartUpInput& input);

// StartUp in two halves, so that the file work can run while the window
// system starts: everything but the window (no screen needed), then the frame
// allowances and the window placement. StartUp runs both.
StartUpResult StartUpFiles(ProgramState& state, const std::optional<std::string>& argument);
void StartUpWindow(ProgramState& state, const StartUpInput& input);
// The argument and the first screen, as StartUpFiles does them on the first
// load; called again it replaces what an earlier call decided.
void applyArgument(ProgramState& state, StartUpResult& result, const std::optional<std::string>& argument);

// The letters-only screen loads again (a switch back to it): the start-up
// sequence once more with the screen measured at the start, without the launch
// list and the argument. The settings and the record entry values in memory
// are kept rather than read back: the switch has just saved them, and if that
// save failed (or the values were changed in another mode) the file is older
// than memory. The placement lands in state.windowLeft/Top; a mode switch
// opens the screen at the old one's corner instead.
StartUpResult ReloadLettersOnly(ProgramState& state);

// What a practice screen hands to SaveModeState.
struct ModeStateValues {
    Target target;
    std::int32_t runCounter = 0;
    std::string lastName;                          // last name entered in the rank-in dialog
    LetterCase letterCase = LetterCase::Capitals;  // letters-only mode only
    double windowLeftTwips = 0;                    // outer top-left corner of the practice window
    double windowTopTwips = 0;
    int countdownChoice = 0;  // 0 = 3 s, 1 = 2 s, 2 = 1 s, 3 = at once
    int dotSize = 3;
};

// Copies the mode's state into `table` (slot 100; letters-only: slot 107 lap 5
// and the record entry values in slots 108/109), the window position and the
// countdown into the settings.
void applyModeState(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values);
// applyModeState, then writes the top-table file and ComKF.kfn. A file that
// cannot be written does not keep the other from being written.
FileReport SaveModeState(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values);

// The close of a practice screen. In this order: logs a run in progress as
// aborted (`logRunningRunAsAborted`, may be empty), SaveModeState, and then
// either (switchTo empty: the program ends) deletes Detail.txt and calls
// state.quit, or (a mode switch) sets StartMode to the new mode before the
// save and leaves Detail.txt and the program alone.
FileReport closePracticeScreen(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values,
                               std::optional<PracticeMode> switchTo,
                               const std::function<void()>& logRunningRunAsAborted = {});

}  // namespace kf
