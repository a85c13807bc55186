/*
 * Reads, writes, updates and exports the per-mode detail file of thirteen keystroke records.
 * readRecord and writeRecord fix one record's field order, which parseDetails and formatDetails
 * share and which RecordFile uses through DetailCodec to load, stage or replace the file.
 * StoreRunDetails reads the file afresh and blanks records no run could leave. It then shifts the
 * last-run history, builds the new run with buildRunDetail, and replaces the best, few-miss and
 * no-miss records only when the run is strictly faster. detailExportText renders one record as
 * aligned plain text, which WriteDetailExport saves in code page 932.
 */
#include "records/detail_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/clock.h"
#include "core/cp932.h"
#include "core/file_io.h"
#include "core/format.h"
#include "core/record_io.h"
#include "practice/drill.h"
#include "records/store/record_file.h"
#include "records/top_table.h"

namespace kf {
namespace {

// The blank cell in UTF-8 and in file bytes; decodeCell and writeCell translate between the two
// directly instead of calling the converter.
constexpr std::string_view kBlankCell = "＿";
constexpr std::string_view kBlankCellCp932 = "\x81\x51";

// True for empty input too, so an empty cell is copied as is in both directions.
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Drill cells are ASCII or "＿"; skipping the converter for them keeps
// loading 2600 cells cheap.
std::string decodeCell(std::string_view raw) {
    // ASCII bytes are the same in code page 932 and UTF-8, so they are copied unchanged.
    if (isAscii(raw)) return std::string(raw);
    if (raw == kBlankCellCp932) return std::string(kBlankCell);
    // Any other non-ASCII cell goes through the full code page 932 conversion.
    return fromCp932KeepingBytes(raw);
}

// Mirrors decodeCell, so ASCII cells and the blank cell come back byte for byte after a save and a
// load.
void writeCell(RecordWriter& out, std::string_view cell) {
    if (isAscii(cell))
        out.rawText(cell);
    else if (cell == kBlankCell)
        out.rawText(kBlankCellCp932);
    else
        out.text(cell);
}

// The arrays of Singles are read and written in one go each: a file holds
// over 10,000 of them.
void readRecord(RecordReader& in, DetailRecord& r) {
    // The field order here must match writeRecord exactly, or every existing file would misread.
    // Cells are taken as raw views because decodeCell does its own conversion.
    for (auto& c : r.chars) c = decodeCell(in.rawTextView());
    in.singles(r.intervals.data(), r.intervals.size());
    in.singles(r.missTimes.data(), r.missTimes.size());
    r.time = in.single();
    r.misses = in.byte();
    r.reserved = in.text();
    in.singles(r.laps.data(), r.laps.size());
    r.date = in.text();
    for (auto& s : r.charStats) {
        s.intervalSum = in.single();
        s.count = in.long32();
        s.missTimeSum = in.single();
    }
}

// The same order as readRecord; a change to one needs the same change to the other.
void writeRecord(RecordWriter& out, const DetailRecord& r) {
    for (const auto& c : r.chars) writeCell(out, c);
    out.singles(r.intervals.data(), r.intervals.size());
    out.singles(r.missTimes.data(), r.missTimes.size());
    out.single(r.time);
    out.byte(r.misses);
    out.text(r.reserved);
    out.singles(r.laps.data(), r.laps.size());
    out.text(r.date);
    for (const auto& s : r.charStats) {
        out.single(s.intervalSum);
        out.long32(s.count);
        out.single(s.missTimeSum);
    }
}

// The shortest decimal form of a Single: up to seven significant digits, no
// trailing zeros, no exponent for the values a run can produce.
std::string shortestNumber(float v) {
    char buf[64];
    // As "%.7g" would write it, with a point whatever the user's locale.
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7).ptr;
    std::string s(buf, end);
    // Zeros are stripped only after a decimal point with no exponent, so "120" keeps its zero and
    // exponent forms are left whole.
    if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A negative zero such as -0.0f would print as "-0"; the export shows it as "0".
    if (s == "-0") s = "0";
    return s;
}

// "&&" is exported as "&". The blank cell, a lone "&" and an empty cell become a space, so each
// line still starts with one character before the aligned numbers.
std::string exportCell(const std::string& cell) {
    if (cell == "&&") return "&";
    if (cell == kBlankCell || cell == "&" || cell.empty()) return " ";
    return cell;
}

// An out-of-range mode gives an empty heading rather than failing.
const char* exportModeName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "大（小）文字のみ";
    case PracticeMode::MixedCase: return "大文字小文字混在";
    case PracticeMode::AllKeys: return "すべてのキー";
    case PracticeMode::Digits: return "数字";
    }
    return "";
}

}  // namespace

// Damaged records also count as empty, so in StoreRunDetails a new run can take their place.
bool DetailRecord::isEmpty() const { return !isPlausibleRunTime(time) || !detailRecordPossible(*this); }

// An out-of-range mode falls back to the LorS file name.
const char* detailFileName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "DtldLorS.log";
    case PracticeMode::MixedCase: return "DtldLanS.log";
    case PracticeMode::AllKeys: return "DtldAll.log";
    case PracticeMode::Digits: return "DtldNum.log";
    }
    return "DtldLorS.log";
}

std::filesystem::path detailFilePath(const std::filesystem::path& dataFolder, PracticeMode mode) {
    return findNoCase(dataFolder, detailFileName(mode));
}

// All 13 records are read in order from one reader. `truncated` reports whether the bytes ran out
// before the last field.
DetailRecords parseDetails(std::string_view bytes, bool* truncated) {
    DetailRecords records;
    RecordReader in(bytes);
    for (auto& r : records) readRecord(in, r);
    if (truncated) *truncated = in.truncated();
    return records;
}

std::string formatDetailRecord(const DetailRecord& record) {
    RecordWriter out;
    writeRecord(out, record);
    return out.take();
}

std::string formatDetails(const DetailRecords& records) {
    // Reserves 3000 bytes a record, which is above the 2389 bytes of an empty one.
    RecordWriter out(kDetailRecords * 3000);
    for (const auto& r : records) writeRecord(out, r);
    return out.take();
}

// Time 0 marks an empty record, which is accepted whatever its other fields hold. Otherwise every
// time must be finite and within 0 … kLongestRunTime, and misses and counts must be within 0 …
// kDrillLength. For example, a single NaN lap rejects the record.
bool detailRecordPossible(const DetailRecord& r) {
    if (r.time == 0.0f) return true;
    if (!isPlausibleRunTime(r.time) || r.misses > kDrillLength) return false;
    auto seconds = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= kLongestRunTime; };
    auto allSeconds = [&](const auto& values) { return std::all_of(values.begin(), values.end(), seconds); };
    if (!allSeconds(r.intervals) || !allSeconds(r.missTimes) || !allSeconds(r.laps)) return false;
    return std::all_of(r.charStats.begin(), r.charStats.end(), [&](const CharStat& s) {
        return seconds(s.intervalSum) && seconds(s.missTimeSum) && s.count >= 0 && s.count <= kDrillLength;
    });
}

bool detailsPossible(const DetailRecords& records) {
    return std::all_of(records.begin(), records.end(), detailRecordPossible);
}

using DetailFile = RecordFile<DetailCodec>;

bool detailBytesWhole(std::string_view bytes) { return DetailFile::whole(bytes); }

DetailRecords readDetailFile(const std::filesystem::path& file, bool* truncated) {
    return DetailFile::readValue(file, truncated);
}

DetailRecords readDetailFile(const std::filesystem::path& file, FileRead& read) {
    return DetailFile::readValue(file, read);
}

// The FileRead status is copied out only when asked for; the records are moved out of the result.
DetailRecords LoadDetails(const std::filesystem::path& dataFolder, PracticeMode mode, FileRead* read) {
    auto loaded = DetailFile::read(detailFilePath(dataFolder, mode));
    if (read) *read = loaded.read;
    return std::move(loaded.value);
}

FileResult stageDetails(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                        const DetailRecords& records) {
    return DetailFile::stage(batch, detailFilePath(dataFolder, mode), records);
}

FileResult writeDetails(const std::filesystem::path& dataFolder, PracticeMode mode, const DetailRecords& records) {
    return DetailFile::write(detailFilePath(dataFolder, mode), records);
}

// okTime[0] is the GO time, so interval i is the gap between correct keys i and i+1. This needs
// kDrillLength + 1 entries in okTime. A miss time runs from the previous correct key to the last
// miss and is 0 when the cell had no miss.
DetailRecord buildRunDetail(PracticeMode mode, LetterCase letterCase, const TopRecord& currentRun, const RunLog& log) {
    DetailRecord r;
    for (int i = 0; i < kDrillLength; ++i) {
        r.chars[i] = log.drill[i];
        r.intervals[i] = elapsedSeconds(log.okTime[i + 1], log.okTime[i]);
        r.missTimes[i] = log.missed[i] ? elapsedSeconds(log.missTime[i], log.okTime[i]) : 0.0f;
    }
    r.time = currentRun.time;
    r.laps = currentRun.laps;
    // Clamped to the byte the file stores: 300 misses are kept as 255, and −1 as 0.
    r.misses = static_cast<std::uint8_t>(std::clamp(currentRun.misses, 0, 255));
    r.date = currentRun.date;
    // A trailing " *" is cut, so "yy.mm.dd *" is stored as "yy.mm.dd".
    if (r.date.size() >= 2 && r.date.compare(r.date.size() - 2, 2, " *") == 0) r.date.resize(r.date.size() - 2);

    // Characters without a StatisticsSlot add to no total, and a repeated character adds to the
    // same slot.
    for (int i = 0; i < kDrillLength; ++i) {
        auto slot = StatisticsSlot(mode, letterCase, r.chars[i]);
        if (!slot) continue;
        CharStat& st = r.charStats[static_cast<std::size_t>(*slot)];
        st.intervalSum += r.intervals[i];
        st.count += 1;
        st.missTimeSum += r.missTimes[i];
    }
    return r;
}

StoredDetails StoreRunDetails(const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
                              const TopRecord& currentRun, const RunLog& log, TopTable& table, FileBatch* batch) {
    StoredDetails out;
    DetailRecords& recs = out.records;
    // Read from disk rather than taken from the caller, so history written by an earlier run is
    // kept.
    recs = readDetailFile(detailFilePath(dataFolder, mode));
    // A record no run can leave is dropped from the new file (the damaged
    // original is kept aside), so the damage is not carried on run after run.
    for (DetailRecord& r : recs)
        if (!detailRecordPossible(r)) r = DetailRecord{};

    // Copies from the top down (8→9 … 0→1) so each record moves before it is overwritten. The old
    // record 9 is dropped, and record 0 is refilled just below.
    for (int i = 9; i >= 1; --i) recs[i] = std::move(recs[i - 1]);
    recs[LastRunRecord] = buildRunDetail(mode, letterCase, currentRun, log);
    const DetailRecord& run = recs[LastRunRecord];

    // The best to beat is the one on disk (0 for no best yet reads as 999.9).
    // After a failed table write the table in memory holds the newer best:
    // then it stays and counts, so a best is never lost or beaten twice.
    const TopRecord stored = readStoredBest(dataFolder, mode);
    // A table without a plausible best in memory takes the stored one, so an empty or damaged slot
    // 0 never looks faster than disk.
    const bool memoryValid = isPlausibleRunTime(table[0].time);
    if (!memoryValid) table[0] = stored;
    // Example: disk holds 31.2 and memory 30.8 after a failed table write, so the best is 30.8. A
    // 30.9 run then does not replace record 10.
    const float best = std::min(table[0].time, stored.time);
    // Strictly faster only; an equal time keeps the held best record.
    if (best > run.time) {
        recs[BestRunRecord] = run;
        out.bestReplaced = true;
    }
    // A held record loses when it is empty or damaged, or when it is strictly slower.
    auto beats = [&](const DetailRecord& held) { return held.isEmpty() || held.time > run.time; };
    if ((run.misses == 1 || run.misses == 2) && beats(recs[FewMissRecord])) {
        recs[FewMissRecord] = run;
        out.fewMissReplaced = true;
    }
    if (run.misses == 0 && beats(recs[NoMissRecord])) {
        recs[NoMissRecord] = run;
        out.noMissReplaced = true;
    }
    // With a batch the file is only staged; `written` then means staged, not on disk.
    out.result = batch ? stageDetails(*batch, dataFolder, mode, recs) : writeDetails(dataFolder, mode, recs);
    out.written = out.result.ok();
    return out;
}

std::string detailExportText(PracticeMode mode, const DetailRecord& record) {
    std::string t;
    t.reserve(4096);
    t += exportModeName(mode);
    t += "\r\n    Time  Loss\r\n";
    double intervalTotal = 0.0;
    long long missTotal = 0;
    for (int i = 0; i < kDrillLength; ++i) {
        // Values are printed in milliseconds, and a negative miss time is shown as 0.
        const float ms = record.intervals[i] * 1000.0f;
        const float miss = record.missTimes[i] > 0.0f ? record.missTimes[i] * 1000.0f : 0.0f;
        t += exportCell(record.chars[i]);
        t += alignRight(shortestNumber(ms), 7);
        t += alignRight(shortestNumber(miss), 6);
        t += "\r\n";
        intervalTotal += ms;
        // Damaged miss times must not wrap the total round to a negative number.
        const long long whole = roundToWhole(miss);
        // The addition saturates at the largest long long instead of overflowing.
        missTotal = whole > std::numeric_limits<long long>::max() - missTotal ? std::numeric_limits<long long>::max()
                                                                              : missTotal + whole;
    }
    // The interval total is summed in double and printed as a float, one column wider than the
    // cell lines.
    t += alignRight(shortestNumber(static_cast<float>(intervalTotal)), 8);
    t += alignRight(std::to_string(missTotal), 6);
    t += "\r\n\r\n";
    for (int k = 0; k < kLaps; ++k) {
        t += "Lap " + std::to_string(k + 1) + alignRight(formatNumber(record.laps[k], "#0.000"), 9) + "\r\n";
    }
    t += "Total" + alignRight(formatNumber(record.time, "#0.000"), 9) + "\r\n";
    t += "MsNo." + alignRight(std::to_string(record.misses), 9) + "\r\n";
    t += "\r\n";
    return t;
}

FileResult WriteDetailExport(const std::filesystem::path& dataFolder, PracticeMode mode, const DetailRecord& record) {
    // The file is found by name ignoring case and replaced with the text converted to code page
    // 932.
    return replaceFile(findNoCase(dataFolder, kDetailExportFileName), toCp932(detailExportText(mode, record)));
}

}  // namespace kf
