/*
 * Reads, writes and updates the past-day log. readDay and writeDay fix one record's byte layout,
 * parsePastLog and formatPastLog apply it to all 361 records, and PastLogCodec hands these to
 * RecordFile, which the file functions here call. addRunToPastLog is the one place where records
 * move: it rolls the days and folds the oldest into the totals record. The update path reads the
 * file, clears impossible values, adds the run and stages the result in a FileBatch.
 */
#include "records/past_log.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "core/file_io.h"
#include "core/record_io.h"
#include "records/store/record_file.h"
#include "records/top_table.h"

namespace kf {
namespace {

// The field order must match writeDay exactly: the date text, then for each of the four modes in
// order a single, an integer and a long.
PastDay readDay(RecordReader& in) {
    PastDay d;
    d.date = in.text();
    for (auto& m : d.modes) {
        m.best = in.single();
        m.newBest = in.integer();
        m.runs = in.long32();
    }
    return d;
}

void writeDay(RecordWriter& out, const PastDay& d) {
    out.text(d.date);
    for (const auto& m : d.modes) {
        out.single(m.best);
        out.integer(m.newBest);
        out.long32(m.runs);
    }
}

// Counts only grow; a damaged count stops at the largest Long instead of
// wrapping round to a negative number.
std::int32_t addCount(std::int32_t a, long long b) {
    // The sum is taken in 64 bits and clamped to the Long range, so 2147483647 + 1 stays
    // 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// The numeric value of the folded-days text; empty or unreadable text counts as 0.
long long foldedDays(const std::string& text) {
    long long n = 0;
    // from_chars takes the leading digits, so "12x" reads as 12; text that starts with no digit,
    // or a negative value, reads as 0.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && n >= 0 ? n : 0;
}

}  // namespace

int pastModeIndex(PracticeMode mode) { return modeIndex(mode); }

std::filesystem::path pastLogPath(const std::filesystem::path& dataFolder) {
    return findNoCase(dataFolder, kPastLogFileName);
}

PastLog parsePastLog(std::string_view bytes, bool* truncated) {
    PastLog log;
    RecordReader in(bytes);
    // All 361 records are read even after the bytes run out, so a short file still yields a full
    // log; only the truncated flag tells.
    for (auto& d : log) d = readDay(in);
    if (truncated) *truncated = in.truncated();
    return log;
}

std::string formatPastDay(const PastDay& day) {
    RecordWriter out;
    writeDay(out, day);
    return out.take();
}

std::string formatPastLog(const PastLog& log) {
    RecordWriter out(kPastDays * 50);
    for (const auto& d : log) writeDay(out, d);
    return out.take();
}

void clearImpossiblePastValues(PastLog& log) {
    for (int i = 0; i < kPastDays; ++i) {
        for (PastModeDay& m : log[static_cast<std::size_t>(i)].modes) {
            // Negative run counts become 0 in every record, the totals record included.
            if (m.runs < 0) m.runs = 0;
            // The totals record keeps counts only.
            if (i < kPastTotalsRecord && m.best != 0.0f && !isPlausibleRunTime(m.best)) m.best = 0.0f;
        }
    }
}

// True when clearing changes nothing: no count is negative and no day's nonzero best is
// implausible.
bool pastLogPossible(const PastLog& log) {
    PastLog cleared = log;
    clearImpossiblePastValues(cleared);
    return cleared == log;
}

using PastLogFile = RecordFile<PastLogCodec>;

bool pastLogBytesWhole(std::string_view bytes) { return PastLogFile::whole(bytes); }

PastLog readPastLogFile(const std::filesystem::path& file, bool* truncated) {
    return PastLogFile::readValue(file, truncated);
}

PastLog readPastLogFile(const std::filesystem::path& file, FileRead& read) {
    return PastLogFile::readValue(file, read);
}

PastLog LoadPastLog(const std::filesystem::path& dataFolder, FileRead* read) {
    auto loaded = PastLogFile::read(pastLogPath(dataFolder));
    if (read) *read = loaded.read;
    return std::move(loaded.value);
}

FileResult stagePastLog(FileBatch& batch, const std::filesystem::path& dataFolder, const PastLog& log) {
    return PastLogFile::stage(batch, pastLogPath(dataFolder), log);
}

FileResult writePastLog(const std::filesystem::path& dataFolder, const PastLog& log) {
    return PastLogFile::write(pastLogPath(dataFolder), log);
}

void addRunToPastLog(PastLog& log, PracticeMode mode, const TopRecord& currentRun, int place) {
    const int m = pastModeIndex(mode);
    std::string date = currentRun.date;
    if (date.size() > 8) date.resize(8);  // never the " *" mark

    // An empty log has an empty record-0 date, so the first run always starts a new day.
    if (date != log[0].date) {
        PastDay& totals = log[kPastTotalsRecord];
        const PastDay& oldest = log[kPastTotalsRecord - 1];
        // Record 359's runs are folded before the shift overwrites it, and the totals date counts
        // one more folded day ("3" becomes "4"); its best times and new-best flags are dropped.
        // Nothing is folded while record 359 has no date.
        if (!oldest.date.empty()) {
            for (int k = 0; k < 4; ++k) totals.modes[k].runs = addCount(totals.modes[k].runs, oldest.modes[k].runs);
            totals.date = std::to_string(foldedDays(totals.date) + 1);
        }
        // Moves records 0 … 358 down by one, starting from the end so that none is overwritten
        // before it moves; record 360 stays in place.
        for (int i = kPastTotalsRecord - 2; i >= 0; --i) log[i + 1] = std::move(log[i]);
        log[0] = PastDay{};
        log[0].date = date;
        log[0].modes[m].best = currentRun.time;
        // Only this mode gets values on the new day; the other three modes start at zero.
        log[0].modes[m].newBest = place == 0 ? -1 : 0;
        log[0].modes[m].runs = 1;
        return;
    }

    PastModeDay& day = log[0].modes[m];
    // A damaged best reads as no run yet.
    if (!isPlausibleRunTime(day.best) || day.best > currentRun.time) day.best = currentRun.time;
    if (place == 0) day.newBest = -1;
    day.runs = addCount(day.runs, 1);
}

FileResult stagePastLogUpdate(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                              const TopRecord& currentRun, int place) {
    // The truncated flag is not asked for, so a short file is updated from whatever parsed.
    PastLog log = readPastLogFile(pastLogPath(dataFolder));
    // Not carried on into the new file (the damaged original is kept aside).
    clearImpossiblePastValues(log);
    addRunToPastLog(log, mode, currentRun, place);
    return stagePastLog(batch, dataFolder, log);
}

FileResult UpdatePastLog(const std::filesystem::path& dataFolder, PracticeMode mode, const TopRecord& currentRun,
                         int place) {
    // writeAlone runs the staging in a batch of its own, so the single-file update takes the same
    // path as a batched one.
    return FileBatch::writeAlone(
        [&](FileBatch& batch) { return stagePastLogUpdate(batch, dataFolder, mode, currentRun, place); });
}

}  // namespace kf
