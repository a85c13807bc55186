/*
 * Builds synthetic data folders for the screen benchmarks. writeRecordFixture writes, for each
 * mode in kAllModes, a ranked top table and ten detail records, then one past log, each through
 * the record library's formatter and replaceFile, and aborts on any failed write. rankingList
 * returns a ranking list as CP932 text. Every date counts back from 2013-10-26 through date(), and
 * the shuffle uses a fixed seed, so repeated calls give the same bytes.
 */
#pragma once
// Data folders for the screen benchmarks: full record files of every mode
// and a national ranking list of any size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/top_table.h"

namespace kf::bench {

// Formats the day daysBack days before 2013-10-26; date(0) is that day itself, date(3) three days
// earlier.
inline std::string date(int daysBack) {
    const kf::Date d = kf::addDays(kf::Date{2013, 10, 26}, -daysBack);
    return kf::formatYyMmDdDots(d);
}

inline void writeRecordFixture(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (PracticeMode mode : kAllModes) {
        TopTable t;
        prepareEmptyValues(t);
        const float base = mode == PracticeMode::AllKeys ? 30.0f : mode == PracticeMode::Digits ? 14.0f : 19.0f;
        for (int i = 0; i < kRankedEntries; ++i) {
            TopRecord& r = t[i];
            // Two runs share 4th place.
            const float time = base + 0.137f * static_cast<float>(i == 4 ? 3 : i);
            // For any i, (i + k) % 5 over five consecutive k takes each value 0..4 once, so the
            // offsets -0.1..0.1 cancel and five laps sum to time, up to float rounding.
            for (int k = 0; k < kLaps; ++k) r.laps[k] = time / 5 + 0.05f * static_cast<float>((i + k) % 5 - 2);
            r.time = r.laps[0] + r.laps[1] + r.laps[2] + r.laps[3] + r.laps[4];
            // The sum of other laps can round a hair below 3rd place: a tie is the same time.
            if (i == 4) r.time = t[3].time;
            // Since 7 % 6 is 1, this equals i % 6, cycling misses 0..5.
            r.misses = (i * 7) % 6;
            // Ranked runs are three days apart; ranks 0, 9, 18, ... get the " *" mark after the
            // date.
            r.date = date(i * 3) + (i % 9 == 0 ? " *" : "");
            // Only the first 15 ranks are named; ranks 0, 4, 8 and 12 get a time-shaped name such
            // as "12:02:33" for i = 12, the rest "ななし" plus the rank.
            if (i < 15) r.name = i % 4 == 0 ? "12:0" + std::to_string(i % 10) + ":33" : "ななし" + std::to_string(i);
        }
        PlaceList laps, top, slow, first;
        // Each place list moves linearly with place: lap times up 0.03, top speeds down 20000,
        // slow speeds down 15000, first-key times up 0.011.
        for (int p = 0; p < kListPlaces; ++p) {
            laps[p] = base / 5 - 0.2f + 0.03f * p;
            top[p] = (1100.0f - 20.0f * p) * 1000.0f;
            slow[p] = (500.0f - 15.0f * p) * 1000.0f;
            first[p] = 0.25f + 0.011f * p;
        }
        t.setBestLaps(laps);
        t.setTopSpeedList(top);
        t.setSlowSpeedList(slow);
        t.setFirstKeyList(first);
        t[LastPlacesSlot].laps = {2.0f, 100.0f, 5.0f, 0.0f, 0.0f};
        // Aborting keeps a benchmark from ever running on a half-written folder.
        if (!replaceFile(topTablePath(dir, mode), formatTopTable(t))) std::abort();

        DetailRecords d{};
        for (int r = 0; r < 10; ++r) {
            DetailRecord& rec = d[r];
            // (r * 3) % 7 over r = 0..9 gives steps 0,3,6,2,5,1,4,0,3,6, so the ten times are
            // spread and unsorted.
            rec.time = base + 0.4f * static_cast<float>((r * 3) % 7);
            for (int k = 0; k < kLaps; ++k) rec.laps[k] = rec.time / 5;
            rec.misses = static_cast<std::uint8_t>(r % 4);
            rec.date = date(r);
            for (int c = 0; c < 29; ++c) {
                // In Digits mode the stats of characters 10..27 stay as d{} left them, so only
                // 0..9 and 28 are filled.
                if (mode == PracticeMode::Digits && c >= 10 && c < 28) continue;
                const int count = 3 + (c * 5 + r) % 7;
                const float avg = 0.08f + 0.004f * static_cast<float>((c * 11 + r * 3) % 23);
                // The first field is a sum (avg times count), e.g. c = 0, r = 0: count 3, avg
                // 0.08, sum 0.24; the third field is nonzero only when c % 5 == 0.
                rec.charStats[c] = {avg * count, count, c % 5 == 0 ? 0.12f * (r % 3) : 0.0f};
            }
        }
        if (!replaceFile(detailFilePath(dir, mode), formatDetails(d))) std::abort();
    }
    PastLog log{};
    // Four consecutive values of day + m hold one or two multiples of 3, so each day fills two or
    // three of the four modes.
    for (int day = 0; day < kPastTotalsRecord; ++day) {
        log[day].date = date(day);
        for (int m = 0; m < 4; ++m)
            if ((day + m) % 3 != 0)
                log[day].modes[m] = {19.0f + 0.01f * day + 5.0f * m, day % 29 == m ? std::int16_t(-1) : std::int16_t(0),
                                     1 + (day + m) % 12};
    }
    log[kPastTotalsRecord].date = "42";
    log[kPastTotalsRecord].modes[0].runs = 900;
    if (!replaceFile(pastLogPath(dir), formatPastLog(log))) std::abort();
}

// The whole list file of n participants, and, with `padding` lines after the
// last section, as large as a user may make it by mistake.
inline std::string rankingList(int n, int padding = 0) {
    // Fixed seed: the same n always yields the same shuffled sections.
    std::mt19937 random(7);
    std::string s = kf::toCp932("26.12.10,全国ランキング") + "\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(kf::toCp932("参加者" + std::to_string(i)));
    // First section: all participants in name order, scores falling 200 per place from 1250000.
    for (int i = 0; i < n; ++i) s += names[i] + "," + std::to_string(1250000 - i * 200) + ",SS\r\n";
    // Four sections follow, each opened by "--" and listing every participant once in its own
    // shuffled order.
    for (int m = 0; m < 4; ++m) {
        s += "--\r\n";
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < n; ++k) {
            // The last n / 8 rows of a section get "999" and "-" instead of a time; for n = 5000
            // that is rows 4375 onward, 625 rows.
            const bool none = k >= n - n / 8;
            char time[16];
            // Times start at 18.000 and rise 0.010 per row, printed with three decimals.
            std::snprintf(time, sizeof time, "%.3f", 18.0 + k * 0.01);
            s += names[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] + "," + (none ? "999" : time) +
                 (none ? ",-\r\n" : ",SB\r\n");
        }
    }
    for (int i = 0; i < padding; ++i) s += "padding line of a damaged list,12345,A\r\n";
    return s;
}

}  // namespace kf::bench
