#pragma once
// The user settings, kept in ComKF.kfn in the data folder: 416 lines of code
// page 932 text with CR LF ends, 16 items and then 200 pairs of slots (a
// number line, then a text line). Texts stand between double quotes, numbers
// are plain decimals.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_io.h"
#include "practice/key_guide.h"

namespace kf {

constexpr int kSettingsSlots = 200;
constexpr int kSettingsLines = 416;
constexpr int kLegacySettingsLines = 11;  // Com.kfn of older versions
constexpr const char* kSettingsFileName = "ComKF.kfn";
constexpr const char* kLegacySettingsFileName = "Com.kfn";
constexpr const char* kDefaultDrillFont = "ＭＳ ゴシック";

using NumberSlots = std::array<std::int32_t, kSettingsSlots>;
using TextSlots = std::array<std::string, kSettingsSlots>;  // UTF-8

// Slots with a meaning; all others are kept as read.
namespace slot {
constexpr int MissLimit = 1;          // number
constexpr int DrillFont = 1;          // text: font name
constexpr int DrillFontBold = 2;      // text: "True" / "False"
constexpr int HistoryList = 2;        // number
constexpr int HistoryList2 = 3;       // number
constexpr int DetailGraphHidden = 5;  // number
constexpr int DetailSpeedUnit = 6;    // number
constexpr int HideElapsed = 11;       // number
constexpr int HideLaps = 12;          // number
constexpr int HideMisses = 13;        // number
constexpr int DetailStability = 101;  // number
constexpr int ScreenSize = 102;       // number: 1 最大, 2 大, 3 中, 4 小
constexpr int CompactMode = 103;      // number
constexpr int LaunchListFirst = 193;  // text: file or program, number: show state
constexpr int LaunchListLast = 197;
constexpr int RankingMemoCurrent = 198;    // text
constexpr int RankingMemoReachable = 199;  // text
}  // namespace slot

struct Settings {
    std::string reservedText;
    std::int16_t reservedInt1 = 0;
    std::uint8_t startMode = 0;            // 0, 2, 3, 4; 1 = letters only, small letters (old files)
    std::int32_t windowTop = 0;            // twips, 0 = centre the window
    std::int32_t windowLeft = 0;           // twips
    std::int16_t keyboardLayout = 0;       // 0 DOS/V, -1 NEC PC-98
    std::uint8_t countdownAndDotSize = 0;  // tens: countdown choice, units: dot size (0 reads as 3)
    std::int16_t noDetailsEachRun = 0;     // -1 = no record detail screen after a run
    std::int16_t reservedInt2 = 0;
    std::int16_t guideMissedOnly = 0;
    std::int16_t missSoundOff = 0;
    std::int16_t settingsInitialised = 0;  // -1 once the first-start defaults are applied
    std::int16_t saveAbortedRuns = 0;
    std::int16_t reservedInt3 = 0;
    std::int16_t top99ByDate = 0;
    std::int16_t backSpaceOnMiss = 0;
    NumberSlots numberSlots{};
    TextSlots textSlots{};

    // Text lines exactly as read (code page 932, without the quotes), indexed by
    // line number - 1. A text that is still what was read is written back with
    // these bytes, so texts that do not survive a trip through Unicode (NEC and
    // IBM duplicates, broken bytes) are not changed by a save.
    std::vector<std::string> rawTextLines;

    // The items as the program uses them. Each decides here, once, how a
    // damaged or unknown value reads; the setters write the file's own values.
    int countdownChoice() const;  // tens digit: 0 3 s, 1 2 s, 2 1 s, 3 at once; others read as 0
    int dotSize() const;          // units digit, pen width 1–5; others (0 included) read as 3
    void setCountdownChoice(int choice);
    void setDotSize(int size);
    bool detailsEachRun() const { return noDetailsEachRun != -1; }
    void setDetailsEachRun(bool on) { noDetailsEachRun = on ? 0 : -1; }
    bool guidesMissedOnly() const { return guideMissedOnly != 0; }
    void setGuidesMissedOnly(bool on) { guideMissedOnly = on ? -1 : 0; }
    bool missSoundMuted() const { return missSoundOff != 0; }
    void setMissSoundMuted(bool on) { missSoundOff = on ? -1 : 0; }
    bool keepsAbortedRuns() const { return saveAbortedRuns == -1; }
    void setKeepsAbortedRuns(bool on) { saveAbortedRuns = on ? -1 : 0; }
    bool top99Dated() const { return top99ByDate == -1; }
    void setTop99Dated(bool on) { top99ByDate = on ? -1 : 0; }
    bool backSpaceAfterMiss() const { return backSpaceOnMiss == -1; }
    void setBackSpaceAfterMiss(bool on) { backSpaceOnMiss = on ? -1 : 0; }
    KeyboardKind keyboard() const { return keyboardKindFromSetting(keyboardLayout); }
    void setKeyboard(KeyboardKind k) { keyboardLayout = k == KeyboardKind::Pc98 ? -1 : 0; }
    int screenSize() const;  // 1 最大 … 4 小; others read as 3 中
    void setScreenSize(int size) { numberSlots[slot::ScreenSize] = size; }
    bool compactMode() const { return numberSlots[slot::CompactMode] == 1; }
    void setCompactMode(bool on) { numberSlots[slot::CompactMode] = on ? 1 : 0; }
    bool elapsedHidden() const { return numberSlots[slot::HideElapsed] != 0; }
    bool lapsHidden() const { return numberSlots[slot::HideLaps] != 0; }
    bool missesHidden() const { return numberSlots[slot::HideMisses] != 0; }
    void setFiguresHidden(bool elapsed, bool laps, bool misses);
    int missLimit() const { return numberSlots[slot::MissLimit]; }
    void setMissLimit(int limit) { numberSlots[slot::MissLimit] = limit; }
    // The daily history browser: all modes or the practised one, and the order
    // as the file keeps it (the browser maps it to its list).
    bool historyAllModes() const { return numberSlots[slot::HistoryList] == 0; }
    void setHistoryAllModes(bool all) { numberSlots[slot::HistoryList] = all ? 0 : 1; }
    int historyOrderValue() const { return numberSlots[slot::HistoryList2]; }
    void setHistoryOrderValue(int value) { numberSlots[slot::HistoryList2] = value; }
    // The record detail screen: graph and stability panel shown, and the
    // keystroke figure's unit (0 keys per second, 1 seconds per key; other
    // values keep the figure as it is).
    bool detailGraphShown() const { return numberSlots[slot::DetailGraphHidden] == 0; }
    void setDetailGraphShown(bool on) { numberSlots[slot::DetailGraphHidden] = on ? 0 : 1; }
    bool detailStabilityShown() const { return numberSlots[slot::DetailStability] == 1; }
    void setDetailStabilityShown(bool on) { numberSlots[slot::DetailStability] = on ? 1 : 0; }
    int detailStrokeUnit() const { return numberSlots[slot::DetailSpeedUnit]; }
    // The national ranking's memo: the summaries last written to it.
    const std::string& memoCurrent() const { return textSlots[slot::RankingMemoCurrent]; }
    const std::string& memoReachable() const { return textSlots[slot::RankingMemoReachable]; }
    void setMemoCurrent(std::string text) { textSlots[slot::RankingMemoCurrent] = std::move(text); }
    void setMemoReachable(std::string text) { textSlots[slot::RankingMemoReachable] = std::move(text); }
    void setDetailStrokeUnit(int unit) { numberSlots[slot::DetailSpeedUnit] = unit; }
    std::string drillFont() const;  // an empty name reads as "ＭＳ ゴシック"
    bool drillFontBold() const;     // anything but "False" reads as bold
    void setDrillFont(const std::string& face, bool bold);
    // The first-start values of the screen size and the drill font, where unset.
    void applyDisplayDefaults();

    bool operator==(const Settings& o) const;  // compares the values, not rawTextLines
};

// What a load found; a short or damaged file still gives complete settings
// (what parses is taken, the rest keeps the new-file values).
struct SettingsLoadReport {
    bool fileFound = false;
    bool unreadable = false;  // it exists but could not be read: it is never written over
    int linesRead = 0;      // lines present in the file (at most the ones wanted)
    int linesRejected = 0;  // lines present but not parseable for their type
};

// Reads the settings file of `folder`; a missing file gives the new-file values.
Settings LoadSettings(const std::filesystem::path& folder, SettingsLoadReport* report = nullptr);
// Reads only the first `lines` lines (the legacy Com.kfn has 11).
Settings LoadSettingsFile(const std::filesystem::path& file, int lines = kSettingsLines,
                          SettingsLoadReport* report = nullptr);
// Parses settings text (code page 932, CR LF or LF).
Settings parseSettings(std::string_view bytes, int lines = kSettingsLines, SettingsLoadReport* report = nullptr);

// The eleven items of a legacy Com.kfn over `settings` (the later items and
// the slots stay as they are).
void takeLegacySettings(Settings& settings, const Settings& legacy);

// The 416 lines in file form.
std::string formatSettings(const Settings& settings);
// More than any settings file holds (416 short lines); later bytes are not read.
inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;
// Every line there and readable for its type (an empty, new file counts as whole).
bool settingsBytesWhole(std::string_view bytes);
// Replaces ComKF.kfn of `folder` whole (temp file, fsync, rename). A file on
// disk that cannot be read is left as it is (CannotRead); one that is not
// whole is kept aside first (keptCopy).
FileResult WriteSettings(const std::filesystem::path& folder, const Settings& settings);
// The same, but a file that already reads as `settings` is left as it is.
FileResult WriteSettingsIfChanged(const std::filesystem::path& folder, const Settings& settings);

}  // namespace kf
