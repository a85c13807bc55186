/*
 * Builds the fixed-width lines of the daily history and appends them to the day's file.
 * finishedRunLine and abortedRunLine both start from the same date, time and mode prefix, then add
 * their own columns. The append paths convert each line to code page 932, add CR LF, and pass
 * isWholeHistoryLine along so the writer can tell a whole line from a torn one. The target file is
 * chosen from the clock's date at the moment of writing: the t file for finished runs, the e file
 * for aborted ones. stageFinishedRun puts the same bytes into a FileBatch instead of writing them
 * at once.
 */
#include "records/history.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/cp932.h"
#include "core/file_io.h"
#include "core/format.h"

namespace kf {
namespace {

// The date is right-aligned in nine columns and the time in nine more, so their commas fall at
// characters 9 and 19; isWholeHistoryLine checks those two positions.
std::string lineStart(PracticeMode mode, const LocalDateTime& now) {
    std::string s = alignRight(formatMmmDdYy(now.date), 9);
    s += ',';
    s += alignRight(formatHhMmSs(now.hour, now.minute, now.second), 9);
    s += ',';
    s += historyModeLabel(mode);
    s += ',';
    return s;
}

// The wholeness test goes along with the bytes, so appendLine can judge the file's existing last
// line by the same rule that built this one.
FileResult writeLine(const std::filesystem::path& file, const std::string& line) {
    return appendLine(file, toCp932(line) + "\r\n", isWholeHistoryLine);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example, "大" is three
// bytes but counts as one, so line widths are measured in characters, not bytes.
std::size_t codePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::filesystem::path historyFolder(const std::filesystem::path& dataFolder) {
    return findNoCase(dataFolder, kHistoryFolderName);
}

std::filesystem::path historyFilePath(const std::filesystem::path& dataFolder, const Date& day, bool finished) {
    return findNoCase(historyFolder(dataFolder), formatYyMmDd(day) + (finished ? "t.txt" : "e.txt"));
}

// The name must be exactly 11 characters: six date digits, then "t.txt" or "e.txt" in any ASCII
// case. "2612t.txt" has nine characters and fails the length test.
std::optional<HistoryFileName> parseHistoryFileName(std::string_view name) {
    if (name.size() != 11) return std::nullopt;
    const std::optional<Date> day = parseYyMmDd(name.substr(0, 6));
    if (!day) return std::nullopt;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string rest;
    for (char c : name.substr(6)) rest += lower(c);
    if (rest != "t.txt" && rest != "e.txt") return std::nullopt;
    return HistoryFileName{*day, rest[0] == 't'};
}

std::string historyModeLabel(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return " 大小のみ";
    case PracticeMode::MixedCase: return " 大小混在";
    case PracticeMode::AllKeys: return " すべて　";
    case PracticeMode::Digits: return " 数　字　";
    }
    // Reached only by a value outside the four enumerators, which then gets the letters-only
    // label.
    return " 大小のみ";
}

// Worked example: time 10 gives a = 2; laps 1.8, 2.1, 2.0, 2.3, 1.8 give d = 0.3, so the result is
// 100 × 1.7 / 2 = 85. A zero or non-finite time, or a lap off by the average or more, yields 0
// rather than a negative value or a division by zero.
double Stability(const TopRecord& run) {
    const double a = static_cast<double>(run.time) / 5.0;
    double d = 0.0;
    for (float lap : run.laps) d = std::max(d, std::fabs(static_cast<double>(lap) - a));
    if (!std::isfinite(a) || !std::isfinite(d) || a - d <= 0.0) return 0.0;
    return 100.0 * (a - d) / a;
}

// Columns after the prefix: total time in 8, level code in 3, each lap in 7, misses in 3, rank in
// 3, and stability in 8 followed by '%'.
std::string finishedRunLine(PracticeMode mode, const TopRecord& run, std::string_view levelCode, int place,
                            int tieCount, const LocalDateTime& now) {
    std::string s = lineStart(mode, now);
    s += alignRight(formatNumber(run.time, "#0.000"), 8);
    s += ',';
    s += alignRight(levelCode, 3);
    for (float lap : run.laps) {
        s += ',';
        s += alignRight(formatNumber(lap, "#0.000"), 7);
    }
    s += ',';
    s += alignRight(std::to_string(run.misses), 3);
    s += ',';
    // The shown rank counts tied runs as one place. For example, place 4 with tieCount 2 prints 3;
    // any place outside 0–99 prints "  -".
    s += place >= 0 && place < 100 ? alignRight(std::to_string(place - tieCount + 1), 3) : std::string("  -");
    s += ',';
    s += alignRight(formatNumber(Stability(run), "#0.000"), 8);
    s += '%';
    return s;
}

// The elapsed time replaces the total, and the level column is fixed at "  -". The line has no
// misses, rank or stability columns, which makes it shorter than a finished run's line.
std::string abortedRunLine(PracticeMode mode, const TopRecord& run, float elapsed, const LocalDateTime& now) {
    std::string s = lineStart(mode, now);
    s += alignRight(formatNumber(elapsed, "#0.000"), 8);
    s += ",  -";
    for (float lap : run.laps) {
        s += ',';
        // A lap that never ran (zero, negative or not finite) is shown as a dash padded to the
        // same seven columns as a number.
        s += std::isfinite(lap) && lap > 0.0f ? alignRight(formatNumber(lap, "#0.000"), 7) : std::string("    -  ");
    }
    return s;
}

bool isWholeHistoryLine(std::string_view cp932) {
    // A cheap size bound taken before the line is decoded, so an overlong tail is never converted.
    if (cp932.size() > 4 * kFinishedLineWidth) return false;
    const std::string line = fromCp932(cp932);
    const std::size_t width = codePoints(line);
    // Date and time end at the same columns in both kinds of line.
    return (width == kFinishedLineWidth || width == kAbortedLineWidth) && line.size() > 19 && line[9] == ',' &&
           line[19] == ',';
}

FileResult stageFinishedRun(FileBatch& batch, const std::filesystem::path& dataFolder, const Clock& clock,
                            PracticeMode mode, const TopRecord& currentRun, std::string_view levelCode, int place,
                            int tieCount) {
    const LocalDateTime now = clock.localNow();
    return batch.stageAppend(historyFilePath(dataFolder, now.date, true),
                             toCp932(finishedRunLine(mode, currentRun, levelCode, place, tieCount, now)) + "\r\n",
                             isWholeHistoryLine);
}

FileResult AppendFinishedRun(const std::filesystem::path& dataFolder, const Clock& clock, PracticeMode mode,
                             const TopRecord& currentRun, std::string_view levelCode, int place, int tieCount) {
    const LocalDateTime now = clock.localNow();
    return writeLine(historyFilePath(dataFolder, now.date, true),
                     finishedRunLine(mode, currentRun, levelCode, place, tieCount, now));
}

FileResult AppendAbortedRun(const std::filesystem::path& dataFolder, const Clock& clock, PracticeMode mode,
                            TopRecord& currentRun, float elapsed) {
    const LocalDateTime now = clock.localNow();
    FileResult r =
        writeLine(historyFilePath(dataFolder, now.date, false), abortedRunLine(mode, currentRun, elapsed, now));
    // The laps are cleared whether or not the write succeeded, so the next run starts with no laps
    // left over.
    currentRun.laps.fill(0.0f);
    return r;
}

}  // namespace kf
