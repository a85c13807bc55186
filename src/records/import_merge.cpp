/*
 * Merges the records of an imported data folder with the current ones. mergeTopTables ranks both
 * tables' runs together. mergeDetails interleaves recent detail records by date and keeps the
 * faster best records. mergePastLogs adds up per-day counts and folds the days beyond the log's
 * capacity into its totals record. joinDayFiles unites two history day files line by line, ordered
 * by time of day. tableHoldsAll and pastLogHoldsAll tell whether the current side already holds
 * everything imported. Counts are added with saturation, and unreadable dates sort to a fixed end.
 */
#include "records/import_merge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "core/cp932.h"
#include "core/datetime.h"
#include "records/history.h"

namespace kf {
namespace {

// In ranking, an unreadable date sorts after every readable one.
constexpr long long kUnknownDay = std::numeric_limits<long long>::max();

// The sum is taken in 64 bits and then clamped. For example, 2,147,483,000 + 1,000 gives
// 2,147,483,647 instead of wrapping.
std::int32_t addSaturating(std::int32_t a, std::int32_t b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<std::int32_t>(
        std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Times at or above kEmptyEntryTime mark empty places and are never ranked.
bool isRankedRun(const TopRecord& r) { return isPlausibleRunTime(r.time) && r.time < kEmptyEntryTime; }

struct Candidate {
    const TopRecord* record;
    bool imported;
};

// Faster first; equal times: the earlier date, then the imported side.
bool ranksBefore(const TopRecord& a, bool aImported, const TopRecord& b, bool bImported) {
    if (a.time != b.time) return a.time < b.time;
    // For equal times, the earlier day wins; then an imported run wins over a current one.
    const long long da = recordDayNumber(a.date, kUnknownDay), db = recordDayNumber(b.date, kUnknownDay);
    if (da != db) return da < db;
    return aImported && !bImported;
}

// The values of two ten-place lists in list order, at most ten; `keep`
// says which values are places rather than empty ones.
template <typename Keep, typename Before>
PlaceList mergeList(const PlaceList& a, const PlaceList& b, float empty, Keep keep, Before before) {
    std::vector<float> all;
    for (const PlaceList* l : {&a, &b})
        for (float v : *l)
            if (std::isfinite(v) && keep(v)) all.push_back(v);
    // A stable sort keeps a's values ahead of b's among equals. Only the first ten are kept and
    // the rest are filled with `empty`. For example, top speeds {5, 3} and {4}, sorted descending,
    // give 5, 4, 3 followed by zeros.
    std::stable_sort(all.begin(), all.end(), before);
    PlaceList out;
    out.fill(empty);
    for (std::size_t i = 0; i < all.size() && i < out.size(); ++i) out[i] = all[i];
    return out;
}

// A first-key value counts only when it is finite and strictly between 0 and kEmptyFirstKey.
bool listHasValue(const PlaceList& l) {
    return std::any_of(l.begin(), l.end(), [](float v) { return std::isfinite(v) && v > 0.0f && v < kEmptyFirstKey; });
}

// The faster of two best records; equal times keep the earlier run.
const DetailRecord& fasterRecord(const DetailRecord& current, const DetailRecord& imported) {
    if (imported.isEmpty()) return current;
    if (current.isEmpty()) return imported;
    if (current.time != imported.time) return current.time < imported.time ? current : imported;
    const long long dc = recordDayNumber(current.date, kUnknownDay);
    const long long di = recordDayNumber(imported.date, kUnknownDay);
    // On equal times with equal or unreadable days, the imported record is returned.
    return dc < di ? current : imported;
}

// Seconds since midnight of a history line's time-of-day column (characters
// 11–19, "hh:nn:ss" right-aligned), or -1.
int lineSeconds(std::string_view cp932Line) {
    const std::string utf8 = fromCp932KeepingBytes(cp932Line);
    // Characters, not bytes: the date column may hold any nine characters.
    std::size_t pos = 0, chars = 0;
    // Skips the first ten characters (the nine-wide date and its comma) by UTF-8 lead bytes: under
    // 0x80 is one byte, under 0xE0 two, under 0xF0 three, otherwise four.
    while (pos < utf8.size() && chars < 10) {
        const unsigned char c = static_cast<unsigned char>(utf8[pos]);
        pos += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    if (pos + 9 > utf8.size()) return -1;
    std::string_view field = std::string_view(utf8).substr(pos, 9);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), parts[i]);
        if (ec != std::errc() || p == field.data()) return -1;
        field.remove_prefix(static_cast<std::size_t>(p - field.data()));
        if (i < 2) {
            if (field.empty() || field.front() != ':') return -1;
            field.remove_prefix(1);
        }
    }
    if (!field.empty() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    // Example: " 13:05:09" is trimmed to "13:05:09", which gives 13 × 3600 + 5 × 60 + 9 = 47109.
    // Any text left over, or a value out of range, returns -1.
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// bytes points into the caller's buffer, so that buffer must outlive the lines.
struct DayLine {
    std::string_view bytes;  // without CR LF
    int seconds;
};

// The lines of a day file; a line whose time does not read sorts with the
// line before it.
std::vector<DayLine> dayLines(std::string_view bytes, int& cutTails) {
    std::vector<DayLine> lines;
    int last = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        std::string_view line = bytes.substr(0, end);
        // A final line without CR LF is kept only if it has a full finished or aborted width.
        // Otherwise it is counted in cutTails and dropped.
        if (end == std::string_view::npos) {
            const std::size_t width = utf8Length(fromCp932KeepingBytes(line));
            bytes = {};
            if (width != static_cast<std::size_t>(kFinishedLineWidth) &&
                width != static_cast<std::size_t>(kAbortedLineWidth)) {
                ++cutTails;
                break;
            }
        } else {
            bytes.remove_prefix(end + 2);
        }
        // A line whose time does not read takes the last good seconds (0 before any), so the
        // stable sort keeps it next to the line before it.
        const int s = lineSeconds(line);
        if (s >= 0) last = s;
        lines.push_back({line, last});
    }
    return lines;
}

// Every kept line ends with CR LF, including a whole final line that lacked it.
std::string joinLines(const std::vector<DayLine>& lines) {
    std::string out;
    for (const DayLine& l : lines) {
        out += l.bytes;
        out += "\r\n";
    }
    return out;
}

}  // namespace

long long recordDayNumber(std::string_view date, long long ifUnknown) {
    const auto d = parseYyMmDdDots(date);
    return d ? toDayNumber(*d) : ifUnknown;
}

TopTable mergeTopTables(const TopTable& current, const TopTable& imported) {
    TopTable out = current;
    // out starts as a copy of current, so any ranked place that no candidate fills keeps current's
    // value when both sides are empty.
    out.adoptRawTexts(imported);

    std::vector<Candidate> runs;
    // For each index, the imported entry is pushed before the current one. The comparison already
    // orders ties by side.
    for (int i = 0; i < kRankedEntries; ++i) {
        if (isRankedRun(imported[i])) runs.push_back({&imported[i], true});
        if (isRankedRun(current[i])) runs.push_back({&current[i], false});
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Candidate& a, const Candidate& b) {
        return ranksBefore(*a.record, a.imported, *b.record, b.imported);
    });
    // With no ranked runs on either side, the ranked places stay as current had them.
    if (!runs.empty()) {
        for (int i = 0; i < kRankedEntries; ++i) {
            if (static_cast<std::size_t>(i) < runs.size()) {
                out[i] = *runs[static_cast<std::size_t>(i)].record;
            } else {
                out[i] = TopRecord{};
                out[i].time = kEmptyEntryTime;
            }
        }
        // The marks of the run that became the best, and its key-use counts.
        if (runs.front().imported) {
            // The key-use counts and last-places marks follow the side whose run is now first.
            out[KeyUseSlot] = imported[KeyUseSlot];
            out[LastPlacesSlot].time = imported[LastPlacesSlot].time;
            out[LastPlacesSlot].misses = imported[LastPlacesSlot].misses;
            out[LastPlacesSlot].date = imported[LastPlacesSlot].date;
        }
    }

    // A negative counter counts as 0 before the two are added.
    out.setRunCounter(addSaturating(std::max(current.runCounter(), 0), std::max(imported.runCounter(), 0)));

    auto descending = [](float a, float b) { return a > b; };
    auto ascending = [](float a, float b) { return a < b; };
    auto speed = [](float v) { return v > 0.0f; };
    out.setTopSpeedList(mergeList(current.topSpeedList(), imported.topSpeedList(), 0.0f, speed, descending));
    out.setSlowSpeedList(mergeList(current.slowSpeedList(), imported.slowSpeedList(), 0.0f, speed, descending));
    // The empty marker is kEmptyFirstKey when either side has a real first key, or current already
    // used that marker. Otherwise it is 0.
    const bool firstKeys = listHasValue(current.firstKeyList()) || listHasValue(imported.firstKeyList()) ||
                           current.firstKeyList()[0] == kEmptyFirstKey;
    out.setFirstKeyList(mergeList(
        current.firstKeyList(), imported.firstKeyList(), firstKeys ? kEmptyFirstKey : 0.0f,
        [](float v) { return v > 0.0f && v < kEmptyFirstKey; }, ascending));
    out.setBestLaps(mergeList(
        current.bestLaps(), imported.bestLaps(), kEmptyBestLap, [](float v) { return v > 0.0f && v < kEmptyBestLap; },
        ascending));
    return out;
}

DetailRecords mergeDetails(const DetailRecords& current, const DetailRecords& imported) {
    DetailRecords out{};
    std::vector<const DetailRecord*> cur, imp;
    // Only non-empty records between LastRunRecord and BestRunRecord take part, each side in its
    // own order.
    for (int i = LastRunRecord; i < BestRunRecord; ++i) {
        if (!current[i].isEmpty()) cur.push_back(&current[i]);
        if (!imported[i].isEmpty()) imp.push_back(&imported[i]);
    }
    // Newest first; a date that does not read counts as the oldest.
    auto day = [](const DetailRecord* r) { return recordDayNumber(r->date, std::numeric_limits<long long>::min()); };
    std::size_t c = 0, m = 0;
    for (int slot = LastRunRecord; slot < BestRunRecord; ++slot) {
        // Merges by comparing the head of each side: the newer day goes first, and current wins on
        // equal days. Slots left after both sides run out stay empty.
        if (c < cur.size() && (m >= imp.size() || day(cur[c]) >= day(imp[m])))
            out[slot] = *cur[c++];
        else if (m < imp.size())
            out[slot] = *imp[m++];
    }
    for (int slot : {BestRunRecord, FewMissRecord, NoMissRecord})
        out[slot] = fasterRecord(current[slot], imported[slot]);
    return out;
}

PastLog mergePastLogs(const PastLog& current, const PastLog& imported) {
    std::vector<PastDay> days;
    std::map<std::string, std::size_t> byDate;
    // The current log is read first, so its copy of a day is the one kept and the imported day is
    // added into it.
    for (const PastLog* log : {&current, &imported}) {
        for (int i = 0; i < kPastTotalsRecord; ++i) {
            const PastDay& d = (*log)[i];
            if (d.date.empty()) continue;
            auto [it, fresh] = byDate.emplace(d.date, days.size());
            if (fresh) {
                days.push_back(d);
                continue;
            }
            PastDay& into = days[it->second];
            for (std::size_t k = 0; k < into.modes.size(); ++k) {
                PastModeDay& a = into.modes[k];
                const PastModeDay& b = d.modes[k];
                a.runs = addSaturating(a.runs, b.runs);
                const bool aHas = isPlausibleRunTime(a.best), bHas = isPlausibleRunTime(b.best);
                // The best time is the lower plausible time of the two. A newBest mark on either
                // side sets −1.
                if (bHas && (!aHas || b.best < a.best)) a.best = b.best;
                if (b.newBest != 0) a.newBest = -1;
            }
        }
    }
    // Newest first; an unreadable date sinks to the end.
    std::stable_sort(days.begin(), days.end(), [](const PastDay& a, const PastDay& b) {
        return recordDayNumber(a.date, std::numeric_limits<long long>::min()) >
               recordDayNumber(b.date, std::numeric_limits<long long>::min());
    });

    PastLog out{};
    PastDay totals;
    long long folded = 0;
    // The totals record's date holds a decimal count of folded days. Both sides' counts and run
    // totals are added together.
    for (const PastLog* log : {&current, &imported}) {
        const PastDay& t = (*log)[kPastTotalsRecord];
        long long n = 0;
        auto [p, ec] = std::from_chars(t.date.data(), t.date.data() + t.date.size(), n);
        if (ec == std::errc() && n > 0) folded += n;
        for (std::size_t k = 0; k < totals.modes.size(); ++k)
            totals.modes[k].runs = addSaturating(totals.modes[k].runs, t.modes[k].runs);
    }
    // Days beyond kPastTotalsRecord are folded: each one adds 1 to the count and its runs to the
    // totals. For example, counts "3" and "2" plus four overflow days give "9".
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i < static_cast<std::size_t>(kPastTotalsRecord)) {
            out[i] = days[i];
            continue;
        }
        ++folded;
        for (std::size_t k = 0; k < totals.modes.size(); ++k)
            totals.modes[k].runs = addSaturating(totals.modes[k].runs, days[i].modes[k].runs);
    }
    // With nothing folded, the totals date stays empty.
    if (folded > 0) {
        char buf[24];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, folded);
        totals.date.assign(buf, p);
    }
    out[kPastTotalsRecord] = totals;
    return out;
}

bool tableHoldsAll(const TopTable& current, const TopTable& imported) {
    // If the imported side has counted more runs, the current side cannot hold everything.
    if (current.runCounter() < imported.runCounter()) return false;
    const float last = current[kRankedEntries - 1].time;
    for (int i = 0; i < kRankedEntries; ++i) {
        const TopRecord& e = imported[i];
        // An imported run is skipped when current's last place is filled and the run is no faster
        // than it, since it would not rank anyway.
        if (!isRankedRun(e) || (isRankedRun(current[kRankedEntries - 1]) && e.time >= last)) continue;
        bool found = false;
        for (int k = 0; k < kRankedEntries && !found; ++k) found = current[k] == e;
        if (!found) return false;
    }
    return true;
}

bool pastLogHoldsAll(const PastLog& current, const PastLog& imported) {
    // Each dated imported day needs a current day with the same date and at least as many runs in
    // every mode.
    for (int i = 0; i < kPastTotalsRecord; ++i) {
        const PastDay& d = imported[i];
        if (d.date.empty()) continue;
        bool found = false;
        for (int k = 0; k < kPastTotalsRecord && !found; ++k) {
            const PastDay& c = current[k];
            if (c.date != d.date) continue;
            found = true;
            for (std::size_t m = 0; m < c.modes.size(); ++m) found = found && c.modes[m].runs >= d.modes[m].runs;
        }
        if (!found) return false;
    }
    return true;
}

JoinedDay joinDayFiles(std::string_view current, std::string_view imported) {
    JoinedDay out;
    std::vector<DayLine> cur = dayLines(current, out.cutTails);
    std::vector<DayLine> imp = dayLines(imported, out.cutTails);
    // Each line of the current file answers for one equal imported line, so a
    // folder imported twice adds nothing while repeated lines of one side stay.
    std::map<std::string_view, int> held;
    // Example: if current has line X once and imported has X twice, one imported X is added and
    // the result holds X twice.
    for (const DayLine& l : cur) ++held[l.bytes];
    std::vector<DayLine> all;
    for (const DayLine& l : imp) {
        auto it = held.find(l.bytes);
        if (it != held.end() && it->second > 0) {
            --it->second;
            continue;
        }
        all.push_back(l);
    }
    all.insert(all.end(), cur.begin(), cur.end());
    // Current lines are appended after the imported ones, so on equal seconds the stable sort puts
    // imported lines first.
    std::stable_sort(all.begin(), all.end(), [](const DayLine& a, const DayLine& b) { return a.seconds < b.seconds; });
    out.bytes = joinLines(all);
    return out;
}

bool dayFileTornTail(std::string_view bytes) {
    // An unterminated last line is torn only if it lacks a full width; a whole line that just
    // misses its CR LF is not torn.
    if (bytes.empty() || bytes.ends_with("\r\n")) return false;
    const auto end = bytes.rfind("\r\n");
    const std::size_t width =
        utf8Length(fromCp932KeepingBytes(end == std::string_view::npos ? bytes : bytes.substr(end + 2)));
    return width != static_cast<std::size_t>(kFinishedLineWidth) &&
           width != static_cast<std::size_t>(kAbortedLineWidth);
}

// Cleans a single file: a torn tail is dropped and every line ends with CR LF.
JoinedDay wholeDayLines(std::string_view bytes) {
    JoinedDay out;
    out.bytes = joinLines(dayLines(bytes, out.cutTails));
    return out;
}

}  // namespace kf
