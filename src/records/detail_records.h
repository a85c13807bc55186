#pragma once
// Keystroke-level records of thirteen runs per mode (DtldLorS.log,
// DtldLanS.log, DtldAll.log, DtldNum.log): the last ten finished runs, the
// best run, the best run with one or two misses and the best run without a
// miss; and the plain-text export Detail.txt of one record.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"
#include "practice/run_log.h"

namespace kf {

class TopTable;

constexpr int kDetailRecords = 13;
constexpr int kCharStats = 30;  // entries 0–28 in use, 29 always 0

// Records of the file.
constexpr int LastRunRecord = 0;   // 1 … 9: the runs before it, newest first
constexpr int BestRunRecord = 10;  // the run that last became the mode's best
constexpr int FewMissRecord = 11;  // fastest run with one or two misses
constexpr int NoMissRecord = 12;   // fastest run without a miss

constexpr const char* kDetailExportFileName = "Detail.txt";

struct CharStat {
    float intervalSum = 0.0f;  // seconds
    std::int32_t count = 0;
    float missTimeSum = 0.0f;  // seconds
    friend bool operator==(const CharStat&, const CharStat&) = default;
};

struct DetailRecord {
    std::array<std::string, kDrillLength> chars;  // UTF-8: "A", "＿", "&&"
    std::array<float, kDrillLength> intervals{};  // seconds since the previous correct key (GO for 0)
    std::array<float, kDrillLength> missTimes{};  // 0, or seconds to the last miss at the cell
    float time = 0.0f;                            // total seconds; 0 = empty record
    std::uint8_t misses = 0;
    std::string reserved;  // written empty
    std::array<float, kLaps> laps{};
    std::string date;  // "yy.mm.dd"
    std::array<CharStat, kCharStats> charStats{};

    // Empty: time 0. A time that no run can have (damaged bytes, see
    // isPlausibleRunTime) counts as empty too, so a new run can take its place.
    bool isEmpty() const;
    friend bool operator==(const DetailRecord&, const DetailRecord&) = default;
};

using DetailRecords = std::array<DetailRecord, kDetailRecords>;

// "DtldLorS.log" …; looked up ignoring case.
const char* detailFileName(PracticeMode mode);
std::filesystem::path detailFilePath(const std::filesystem::path& dataFolder, PracticeMode mode);

// The 13 records from file bytes. Never fails: missing bytes read as zero
// numbers and empty texts; bytes after the 13th record are ignored.
DetailRecords parseDetails(std::string_view bytes, bool* truncated = nullptr);
std::string formatDetails(const DetailRecords& records);
// One record in file form (an empty one takes 2389 bytes).
std::string formatDetailRecord(const DetailRecord& record);

// The file format for RecordFile (records/store/record_file.h).
struct DetailCodec {
    using Value = DetailRecords;
    // A record: 202 texts (200 cells, reserved, date) and 1985 bytes of numbers.
    static constexpr std::size_t kMaxBytes = kDetailRecords * (202 * (2 + 0xFFFF) + 1985);
    static DetailRecords parse(std::string_view bytes, bool* truncated) { return parseDetails(bytes, truncated); }
    static std::string format(const DetailRecords& records) { return formatDetails(records); }
};

// True when the bytes hold all 13 records (an empty, new file counts as whole).
bool detailBytesWhole(std::string_view bytes);

// Reads the mode's detail file; never writes (a missing file reads as empty).
// `read` tells whether it was read whole; a damaged one keeps what parses
// before the damage.
DetailRecords LoadDetails(const std::filesystem::path& dataFolder, PracticeMode mode, FileRead* read = nullptr);
// Reads any detail file (the one named on the command line).
DetailRecords readDetailFile(const std::filesystem::path& file, bool* truncated = nullptr);
DetailRecords readDetailFile(const std::filesystem::path& file, FileRead& read);
// Replaces the mode's detail file with the 13 records (temp file, fsync,
// rename); a damaged file on disk is kept aside first.
FileResult writeDetails(const std::filesystem::path& dataFolder, PracticeMode mode, const DetailRecords& records);
FileResult stageDetails(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                        const DetailRecords& records);

// Record 0 of a finished run from the keystroke log: characters, intervals and
// miss times in seconds, time, laps, misses and date from CurrentRun, and the
// per-character totals (by StatisticsSlot of the drill).
DetailRecord buildRunDetail(PracticeMode mode, LetterCase letterCase, const TopRecord& currentRun, const RunLog& log);

// What StoreRunDetails did; the three flags enable the best-record commands.
struct StoredDetails {
    bool written = false;          // the file was replaced (or staged, with a batch)
    FileResult result;             // why not
    DetailRecords records;         // the 13 records as written
    bool bestReplaced = false;     // record 10
    bool fewMissReplaced = false;  // record 11
    bool noMissReplaced = false;   // record 12
};

// The finished run into the mode's detail file, read afresh: records 0–8
// shift to 1–9, the run becomes record 0 and replaces records 10–12 when it
// beats them (equal times never replace). The best to beat is slot 0 of the
// mode's top-table file, read afresh, or slot 0 of `table` when that is faster
// (a table write failed); a `table` without a best takes the stored slot 0.
// With a batch the file is staged in it rather than written.
StoredDetails StoreRunDetails(const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
                              const TopRecord& currentRun, const RunLog& log, TopTable& table,
                              FileBatch* batch = nullptr);

// The text of Detail.txt (UTF-8, CR LF line ends).
std::string detailExportText(PracticeMode mode, const DetailRecord& record);
// Replaces Detail.txt in the data folder (code page 932).
FileResult WriteDetailExport(const std::filesystem::path& dataFolder, PracticeMode mode, const DetailRecord& record);

}  // namespace kf
