// bench_data_folder DIR: writes the data folder of a user of many years into
// DIR (full top tables, thirteen detail records a mode, 361 days of
// KFPast.Log, a settings file and a month of history), the "normal files"
// that bench/hostile_files.sh pads and compares against.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/cp932.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/top_table.h"

namespace {

using namespace kf;

// Builds a finished run whose five laps sit around time/5. The offsets of -0.2, -0.1, 0, +0.1 and
// +0.2 cancel, so the laps add back up to time: for 22.0 they are 4.2, 4.3, 4.4, 4.5 and 4.6.
TopRecord run(float time, int misses, const std::string& date) {
    TopRecord r;
    r.time = time;
    for (int k = 0; k < 5; ++k) r.laps[static_cast<std::size_t>(k)] = time / 5.0f + 0.1f * static_cast<float>(k - 2);
    r.misses = misses;
    r.date = date;
    return r;
}

// Counts back from the fixed day 2026-12-13 rather than today, so every run of the tool writes the
// same dates. The year keeps two digits: 0 gives "26.12.13" and 13 gives "26.11.30".
std::string dateOf(int daysBack) {
    const Date d = addDays({2026, 12, 13}, -daysBack);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d.year % 100, d.month, d.day);
    return buf;
}

// Ranked entries get times climbing by 0.05 from best, misses cycling 0 to 3 and dates three days
// apart. The first 15 are named, even places "taro" and odd ones "たろう", and the rest stay
// nameless.
TopTable table(float best) {
    TopTable t;
    for (int i = 0; i < kRankedEntries; ++i) {
        t[i] = run(best + 0.05f * static_cast<float>(i), i % 4, dateOf(i * 3));
        t[i].name = i < 15 ? (i % 2 ? "たろう" : "taro") : "";
    }
    t.setRunCounter(5000);
    t.setLastName("たろう");
    // The four per-place lists step evenly. Best laps start 0.3 under best/5 and rise by 0.02, the
    // two speed lists fall by 5 from 900 and from 200, and the first-key list rises by 0.01 from
    // 0.15.
    PlaceList laps{}, top{}, slow{}, first{};
    for (int k = 0; k < kListPlaces; ++k) {
        laps[static_cast<std::size_t>(k)] = best / 5.0f - 0.3f + 0.02f * static_cast<float>(k);
        top[static_cast<std::size_t>(k)] = 900.0f - 5.0f * static_cast<float>(k);
        slow[static_cast<std::size_t>(k)] = 200.0f - 5.0f * static_cast<float>(k);
        first[static_cast<std::size_t>(k)] = 0.15f + 0.01f * static_cast<float>(k);
    }
    t.setBestLaps(laps);
    t.setTopSpeedList(top);
    t.setSlowSpeedList(slow);
    t.setFirstKeyList(first);
    return t;
}

DetailRecord detail(float interval, int misses, int daysBack) {
    DetailRecord r;
    // Cell i takes the letter at (i * 7) % 26; as 7 and 26 share no factor, each stretch of 26
    // consecutive cells holds every letter once.
    const char* keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < kDrillLength; ++i) {
        r.chars[static_cast<std::size_t>(i)] = std::string(1, keys[(i * 7) % 26]);
        r.intervals[static_cast<std::size_t>(i)] = interval + 0.002f * static_cast<float>(i % 11);
    }
    if (misses > 0) r.missTimes[17] = 0.35f;
    float total = 0;
    // Laps are summed from the intervals just written and time from the laps, so the record's
    // figures agree with each other.
    for (int k = 0; k < kLaps; ++k) {
        float lap = 0;
        for (int i = 0; i < kLapLength; ++i) lap += r.intervals[static_cast<std::size_t>(k * kLapLength + i)];
        r.laps[static_cast<std::size_t>(k)] = lap;
        total += lap;
    }
    r.time = total;
    r.misses = static_cast<std::uint8_t>(misses);
    r.date = dateOf(daysBack);
    for (int s = 0; s < 26; ++s) r.charStats[static_cast<std::size_t>(s)] = {interval * 8, 8, 0.0f};
    return r;
}

bool write(const std::filesystem::path& file, const std::string& bytes) {
    if (replaceFile(file, bytes)) return true;
    std::fprintf(stderr, "bench_data_folder: %s: cannot write\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly one folder argument ends with exit code 2.
    if (argc != 2) {
        std::fputs("使い方: bench_data_folder フォルダ\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool ok = true;
    float best = 22.0f;
    for (PracticeMode mode : kAllModes) {
        // ok && write stops at the first failure: no later file is written and main ends with 1.
        ok = ok && write(topTablePath(dir, mode), formatTopTable(table(best)));
        DetailRecords d;
        for (int i = 0; i < kDetailRecords; ++i)
            d[static_cast<std::size_t>(i)] = detail(best / 200 + 0.01f * static_cast<float>(i), i % 3, i);
        ok = ok && write(detailFilePath(dir, mode), formatDetails(d));
        best += 4.0f;
    }
    PastLog log;
    for (int day = 0; day < kPastTotalsRecord; ++day) {
        log[static_cast<std::size_t>(day)].date = dateOf(day);
        for (int m = 0; m < 4; ++m)
            log[static_cast<std::size_t>(day)].modes[static_cast<std::size_t>(m)] = {25.0f + static_cast<float>(m), 0,
                                                                                     12};
    }
    log[kPastTotalsRecord].date = "2000";
    ok = ok && write(pastLogPath(dir), formatPastLog(log));
    Settings s;
    s.settingsInitialised = -1;
    s.numberSlots[slot::MissLimit] = 49;
    s.setScreenSize(3);
    s.setDrillFont(kDefaultDrillFont, true);
    ok = ok && write(dir / kSettingsFileName, formatSettings(s));
    for (int day = 0; day < 30; ++day) {
        std::string lines;
        for (int r = 0; r < 20; ++r) {
            // Each day file holds 20 runs stamped 20:00, 20:01 and so on, cycling through the four
            // modes with times from 30.0 to 31.9, converted to CP932 with CRLF line ends.
            const LocalDateTime at{addDays({2026, 12, 13}, -day), 20, r, 0, 0};
            lines += toCp932(finishedRunLine(kAllModes[static_cast<std::size_t>(r % 4)],
                                             run(30.0f + 0.1f * r, r % 3, dateOf(day)), "SA", 100, 0, at)) +
                     "\r\n";
        }
        ok = ok && write(historyFilePath(dir, addDays({2026, 12, 13}, -day), true), lines);
    }
    return ok ? 0 : 1;
}
