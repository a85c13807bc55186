#pragma once
// The daily history browser's model: a day file read by character columns,
// the fifteen views (mode filter × order), the average row and the
// individual view of one run. Reading never writes the history.
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/file_io.h"
#include "practice/modes.h"

namespace kf {

// The columns of one line (UTF-8), as cut from the fixed positions.
struct HistoryLine {
    std::string number;  // line number, right-aligned in four
    std::string date, clock, mode, total, level;
    std::array<std::string, 5> laps;
    std::string misses, rank, stability;
};

// A day file of the history folder.
struct HistoryDay {
    std::vector<HistoryLine> lines;
    bool finished = true;      // "t" file; an "e" file holds aborted runs
    std::size_t capacity = 0;  // lines the file size allows (1 + size ÷ 102, or ÷ 84)
    bool grew = false;         // more lines than the capacity (shortened by hand)
    bool cut = false;          // the file was larger than the browser reads
    // Why the file could not be read (a folder or a pipe in its place, no
    // permission); None when it was read or is missing.
    FileProblem unreadable = FileProblem::None;
    std::string titleTag;  // "131026" or "131026(Escape)"
};

// Files beyond this are read only this far (a day of the program stays far below).
constexpr std::size_t kHistoryReadLimit = 16u << 20;

HistoryDay parseHistoryDay(std::string_view bytes, bool finished, std::size_t fileSize);
// A missing or unreadable file gives an empty day (`unreadable` says why).
HistoryDay loadHistoryDay(const std::filesystem::path& file);

// One entry of the day file list, List5.
struct DayFile {
    std::string entry;     // "131026Record" / "131026Escape"
    std::string fileName;  // as in the folder
};
// The folder's "*.txt" files, newest name first.
std::vector<DayFile> listDayFiles(const std::filesystem::path& historyFolder);

// Creates the history folder and today's finished-run file when missing;
// an existing file is never touched. Returns today's file.
std::filesystem::path ensureTodaysFile(const std::filesystem::path& dataFolder, const Date& today);

constexpr int kFilterCount = 5;  // 全　種目, 大小のみ, 大小混在, すべて, 数　字
constexpr int kOrderCount = 3;   // 時刻昇順, 時刻降順, タイム順

std::string_view viewListName(int filter, int order);
// Header colour of a filter (0xBBGGRR).
std::uint32_t filterColour(int filter);
// The mode a filter shows; filter 0 (all modes) has none.
PracticeMode filterMode(int filter);
int filterOfMode(PracticeMode mode);

// Settings slot 3 ↔ order index.
int orderFromSlot(int slot3);
int slotFromOrder(int order);

struct AverageRow {
    std::array<std::string, 6> values;  // Label14(0 … 6): time, lap 1 … 5
    std::string stability;              // Label14(6)
    std::string level;                  // Label14(9)
    std::string misses;                 // Label14(10)
};

struct HistoryView {
    std::vector<std::string> rows;    // List1
    std::vector<std::size_t> lineOf;  // line index of each row
    std::string caption;              // window caption
    AverageRow average;
};
HistoryView buildHistoryView(const HistoryDay& day, int filter, int order);

struct IndividualView {
    // Label10(i): time, lap 1 … 5 in 0 … 5, seconds a keystroke in 7 and a lap's mean in 8.
    std::array<std::string, 9> figures;
    std::array<std::string, 4> marks;    // Label11(i): level, rank, misses, stability
    std::string date, clock;             // Label8(0), Label8(1)
    std::string recordNo;                // Label6
    bool cleared = false;                // also sets Label14(6) "-  " and Label14(10) "-"
};
IndividualView individualView(const HistoryDay& day, std::size_t lineIndex);
IndividualView clearedIndividualView(const HistoryDay& day);

// The seven lines the "?" button shows.
const std::array<std::string_view, 7>& historyHelpLines();

}  // namespace kf
