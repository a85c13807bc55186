/*
 * Builds day files of history for the tests. runLine turns five laps into one finished-run line,
 * historyBytes joins lines into the file's bytes, and writeHistory creates the folder and writes
 * them, so a test can state a day's runs as plain laps.
 */
#pragma once
// History lines as the program writes them, for the analysis tests.
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "core/top_record.h"
#include "records/history.h"

namespace kf::test {

inline std::string runLine(PracticeMode mode, const std::array<float, 5>& laps, int place = 100, int minute = 0,
                           int misses = 0) {
    TopRecord run;
    run.laps = laps;
    // The run's time is the sum of its laps, so {5, 5, 5, 5, 5} gives 25.0 s.
    float total = 0.0f;
    for (float lap : laps) total += lap;
    run.time = total;
    run.misses = misses;
    return finishedRunLine(mode, run, "SA", place, 0, LocalDateTime{{2013, 10, 26}, 9, minute, 0, 0});
}

// The lines in code page 932 with CR LF ends.
inline std::string historyBytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += toCp932(l) + "\r\n";
    return out;
}

inline void writeHistory(const std::filesystem::path& folder, const std::string& name,
                         const std::vector<std::string>& lines) {
    std::filesystem::create_directories(folder);
    // A failed write throws, which stops the test at the fixture and not at a later count.
    if (!replaceFile(folder / name, historyBytes(lines)))
        throw std::runtime_error("history fixture not written: " + name);
}

}  // namespace kf::test
