#pragma once
// KFPast.Log: per practice day, the finished runs, the best time and a
// new-best flag of each mode; records 0–359 are the last 360 practice days,
// newest first, record 360 keeps the run counts of the older days.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"

namespace kf {

constexpr int kPastDays = 361;
constexpr int kPastTotalsRecord = 360;
constexpr const char* kPastLogFileName = "KFPast.Log";

struct PastModeDay {
    float best = 0.0f;         // best time of the day, 0 when no run
    std::int16_t newBest = 0;  // -1 when a run took first place of the table that day
    std::int32_t runs = 0;
    friend bool operator==(const PastModeDay&, const PastModeDay&) = default;
};

struct PastDay {
    std::string date;                  // "yy.mm.dd"; record 360: days folded into it ("1", "2", …)
    std::array<PastModeDay, 4> modes;  // letters only, mixed case, all keys, digits
    friend bool operator==(const PastDay&, const PastDay&) = default;
};

using PastLog = std::array<PastDay, kPastDays>;

// Index 0–3 of a mode in a PastDay.
int pastModeIndex(PracticeMode mode);

std::filesystem::path pastLogPath(const std::filesystem::path& dataFolder);

// The 361 records from file bytes; never fails (missing bytes read as zero
// numbers and empty texts, later bytes are ignored).
PastLog parsePastLog(std::string_view bytes, bool* truncated = nullptr);
std::string formatPastLog(const PastLog& log);
std::string formatPastDay(const PastDay& day);  // 42 bytes + the date text

// The file format for RecordFile (records/store/record_file.h).
struct PastLogCodec {
    using Value = PastLog;
    // A day: the date text and ten numbers of each of four modes.
    static constexpr std::size_t kMaxBytes = kPastDays * ((2 + 0xFFFF) + 4 * 10);
    static PastLog parse(std::string_view bytes, bool* truncated) { return parsePastLog(bytes, truncated); }
    static std::string format(const PastLog& log) { return formatPastLog(log); }
};

// True when the bytes hold all 361 records (an empty, new file counts as whole).
bool pastLogBytesWhole(std::string_view bytes);

// Reads KFPast.Log; never writes (a missing file reads as empty). `read`
// tells whether it was read whole; a damaged one keeps what parses before the
// damage.
PastLog LoadPastLog(const std::filesystem::path& dataFolder, FileRead* read = nullptr);
// Reads any past-log file.
PastLog readPastLogFile(const std::filesystem::path& file, bool* truncated = nullptr);
PastLog readPastLogFile(const std::filesystem::path& file, FileRead& read);
// Replaces KFPast.Log; a damaged file on disk is kept aside first.
FileResult writePastLog(const std::filesystem::path& dataFolder, const PastLog& log);
FileResult stagePastLog(FileBatch& batch, const std::filesystem::path& dataFolder, const PastLog& log);

// The finished run (its date "yy.mm.dd" and time) into the log: a new day
// shifts the records down, folding record 359 into record 360; the same day
// updates record 0. `place` is the run's Place (0 = new best).
void addRunToPastLog(PastLog& log, PracticeMode mode, const TopRecord& currentRun, int place);

// Reads the log afresh, adds the run and replaces the file.
FileResult UpdatePastLog(const std::filesystem::path& dataFolder, PracticeMode mode, const TopRecord& currentRun,
                         int place);
// The same as one file of a batch stored together.
FileResult stagePastLogUpdate(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                              const TopRecord& currentRun, int place);

}  // namespace kf
