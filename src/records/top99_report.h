#pragma once
// The top-99 report: up to 99 best runs of a mode as fixed-column text in
// KFTOP99 (time ranking, speed ranking, reference figures, summary line).
#include <filesystem>
#include <string>

#include "core/datetime.h"
#include "practice/modes.h"
#include "records/top_table.h"

namespace kf {

constexpr const char* kTop99FolderName = "KFTOP99";
constexpr int kTop99Rows = 99;

// "LOSTP99.txt", or "LOS131026.txt" when kept per date.
std::string top99FileName(PracticeMode mode, bool byDate, const Date& today);

// The report's lines (UTF-8, joined with CR LF, ending with CR LF).
std::string top99ReportText(PracticeMode mode, LetterCase letterCase, const TopTable& table);

// Writes the report of the mode's table file, read afresh, into KFTOP99 of the
// data folder (created when missing; a read-only previous report is
// replaced), code page 932. Returns the file written, or an empty path with
// `failure` naming the report (or the folder) and the cause.
std::filesystem::path WriteTop99(const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
                                 bool byDate, const Date& today, FileResult* failure = nullptr);

}  // namespace kf
