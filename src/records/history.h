#pragma once
// The daily history in the folder KF全履歴: one fixed-width line per run,
// finished runs in "yymmddt.txt", aborted runs in "yymmdde.txt", named after
// the day of writing. Readers take the fields by column.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"

namespace kf {

constexpr const char* kHistoryFolderName = "KF全履歴";
constexpr int kFinishedLineWidth = 96;  // characters, without CR LF
constexpr int kAbortedLineWidth = 78;

std::filesystem::path historyFolder(const std::filesystem::path& dataFolder);
// "131026t.txt" (finished) or "131026e.txt" (aborted) in the history folder.
std::filesystem::path historyFilePath(const std::filesystem::path& dataFolder, const Date& day, bool finished);

// The day of a file named as the program names them ("131026t.txt",
// "131026E.TXT"), and whether it holds finished runs; nothing for any other
// name ("2612t.txt", a user's "日記メモ2026.txt").
struct HistoryFileName {
    Date day;
    bool finished = true;
};
std::optional<HistoryFileName> parseHistoryFileName(std::string_view fileName);

// " 大小のみ", " 大小混在", " すべて　", " 数　字　".
std::string historyModeLabel(PracticeMode mode);

// 100 × (a − d) / a with a the lap average (time / 5) and d the largest
// deviation of a lap from it; 0 when a − d ≤ 0.
double Stability(const TopRecord& run);

// The lines without the line end (UTF-8).
std::string finishedRunLine(PracticeMode mode, const TopRecord& run, std::string_view levelCode, int place,
                            int tieCount, const LocalDateTime& now);
std::string abortedRunLine(PracticeMode mode, const TopRecord& run, float elapsed, const LocalDateTime& now);

// A history line without its CR LF (code page 932) that is whole: as wide as
// a finished or an aborted run's line, date and time in their columns.
bool isWholeHistoryLine(std::string_view cp932);

// The run's line for today's t file, staged as the append of the run's commit.
FileResult stageFinishedRun(FileBatch& batch, const std::filesystem::path& dataFolder, const Clock& clock,
                            PracticeMode mode, const TopRecord& currentRun, std::string_view levelCode, int place,
                            int tieCount);
// Appends the run's line to today's t file (date, time and file taken from the
// clock now). The folder is created again if it went missing; the last line
// is mended first (see mendLineTail), so a torn one is never read as a run.
FileResult AppendFinishedRun(const std::filesystem::path& dataFolder, const Clock& clock, PracticeMode mode,
                             const TopRecord& currentRun, std::string_view levelCode, int place, int tieCount);
// Appends the aborted run's line to today's e file and clears the laps of the
// run. The caller decides whether aborted runs are kept (SaveAbortedRuns).
FileResult AppendAbortedRun(const std::filesystem::path& dataFolder, const Clock& clock, PracticeMode mode,
                            TopRecord& currentRun, float elapsed);

}  // namespace kf
