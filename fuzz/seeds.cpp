// fuzz_seeds DIR: writes small valid files for every fuzz target into
// DIR/<target>/, made by the program's own writers, so that fuzzing starts
// from inputs that reach deep into each reader.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/heavy_data.h"
#include "core/cp932.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/top_table.h"

namespace {

using namespace kf;

// The low byte of c goes first, where the targets that call fuzz::takeChoice take it as their
// choice. For records_tool_fuzz, 0, 3, 4 and 8 pick the names at index 0, 1, 2 and 4, with bit 0
// choosing the shown form; for history_day_fuzz an even byte means a finished day.
std::string choice(int c, std::string_view rest) { return std::string(1, static_cast<char>(c)) + std::string(rest); }

// The laps start as five equal parts of the time, and laps 2 and 3 move by ±0.25 so they differ
// but still add up to it: 24.5 gives 4.9, 4.9, 5.15, 4.65, 4.9.
TopRecord run(float time, int misses, const char* date) {
    TopRecord r;
    r.time = time;
    for (float& lap : r.laps) lap = time / 5.0f;
    r.laps[2] += 0.25f;
    r.laps[3] -= 0.25f;
    r.misses = misses;
    r.date = date;
    return r;
}

// Values inside the ranges settings_fuzz checks (countdown 0 … 3, dot 1 … 5, screen 1 … 4), with a
// full-width font name and two text slots set.
std::string settingsFile() {
    Settings s;
    s.setCountdownChoice(2);
    s.setDotSize(4);
    s.windowTop = 1200;
    s.windowLeft = 1500;
    s.setScreenSize(2);
    s.setDrillFont("ＭＳ 明朝", false);
    s.textSlots[slot::LaunchListFirst] = "ReadMe.txt";
    s.textSlots[slot::RankingMemoCurrent] = "総合 12 位";
    return formatSettings(s);
}

std::string topTableFile() {
    TopTable t;
    // Every ranked entry is first set empty, so that only the three filled below hold runs.
    for (int i = 0; i < kRankedEntries; ++i) t[i].time = kEmptyEntryTime;
    t[0] = run(24.5f, 0, "13.10.26");
    t[0].name = "たろう";
    t[1] = run(26.125f, 2, "13.10.25 *");
    t[1].name = "12:00:00";
    t[2] = run(30.0f, 1, "13.09.01");
    t.setRunCounter(57);
    t.setLastName("たろう");
    t.setBestLaps({4.5f, 4.6f, 4.7f, 4.8f, 4.9f, 5.0f, 5.1f, 5.2f, 5.3f, 5.4f});
    t.setTopSpeedList({900, 850, 800, 0, 0, 0, 0, 0, 0, 0});
    t.setFirstKeyList({0.2f, 0.25f, 0.3f, 999, 999, 999, 999, 999, 999, 999});
    return formatTopTable(t);
}

// Every ninth key is a full-width underscore and the intervals repeat in steps of 0.01 over seven
// keys (0.15 becomes 0.18 at key 3). The laps add the intervals and the time adds the laps, so the
// record stays consistent.
DetailRecord detailRun(float interval, int misses) {
    DetailRecord r;
    const char* keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < kDrillLength; ++i) {
        r.chars[i] = i % 9 == 8 ? std::string("＿") : std::string(1, keys[i % 26]);
        r.intervals[i] = interval + 0.01f * static_cast<float>(i % 7);
    }
    // Only key 17 gets a miss time, whatever the miss count.
    r.missTimes[17] = misses > 0 ? 0.4f : 0.0f;
    float total = 0;
    for (int k = 0; k < kLaps; ++k) {
        float lap = 0;
        for (int i = 0; i < kLapLength; ++i) lap += r.intervals[k * kLapLength + i];
        r.laps[k] = lap;
        total += lap;
    }
    r.time = total;
    r.misses = static_cast<std::uint8_t>(misses);
    r.date = "13.10.26";
    r.charStats[0] = {3.5f, 20, 0.4f};
    return r;
}

std::string detailFile() {
    DetailRecords d;
    d[0] = detailRun(0.15f, 1);
    d[1] = detailRun(0.17f, 0);
    // The best-record slots copy the two runs.
    d[BestRunRecord] = d[0];
    d[FewMissRecord] = d[0];
    d[NoMissRecord] = d[1];
    return formatDetails(d);
}

// Three days, newest first, for modes 0 and 3, with runs 12, 13 and 14 in mode 0; the totals
// record is filled apart from them.
std::string pastLogFile() {
    PastLog log;
    const char* days[] = {"13.10.26", "13.10.25", "13.10.20"};
    for (int i = 0; i < 3; ++i) {
        log[i].date = days[i];
        log[i].modes[0] = {24.5f + static_cast<float>(i), static_cast<std::int16_t>(i == 0 ? -1 : 0), 12 + i};
        log[i].modes[3] = {20.0f, 0, 3};
    }
    log[kPastTotalsRecord].date = "4";
    log[kPastTotalsRecord].modes[0].runs = 250;
    return formatPastLog(log);
}

// Five CP932 lines ending in CRLF, at one timestamp, with times 25.0, 26.5, … 31.0 and 0, 1, 2, 0,
// 1 misses.
std::string historyLines(bool finished) {
    const LocalDateTime at{{2013, 10, 26}, 21, 5, 9, 0};
    std::string out;
    const PracticeMode modes[] = {PracticeMode::LettersOnly, PracticeMode::MixedCase, PracticeMode::AllKeys,
                                  PracticeMode::Digits, PracticeMode::LettersOnly};
    for (int i = 0; i < 5; ++i) {
        const TopRecord r = run(25.0f + 1.5f * static_cast<float>(i), i % 3, "13.10.26");
        out += toCp932(finished ? finishedRunLine(modes[i], r, "SA", i == 0 ? 0 : 100, 0, at)
                                : abortedRunLine(modes[i], r, 12.5f, at));
        out += "\r\n";
    }
    return out;
}

// The head of a cache (its first entries, cut in a field): a whole cache is
// 200 KB and more, too long for many inputs a second. The target reads whole
// caches of its own writing.
std::string heavyCacheHead() {
    HeavyCollector c;
    (void)collectHistoryRuns(historyLines(true), PracticeMode::LettersOnly, c);
    return formatHeavyCache(c.finish()).substr(0, 3000);
}

std::string rankingList() {
    const char* lines[] = {"26.12.01,全国ランキング",
                           "たろう,1176000,ZF",
                           "はなこ,950000,ZA",
                           "jiro,12000,M3",
                           "--",
                           "たろう,24.5,S1",
                           "はなこ,28.0,A2",
                           "jiro,999,-",
                           "--",
                           "たろう,30.5,S2",
                           "はなこ,33.0,A1",
                           "jiro,60.0,M9",
                           "--"};
    std::string out;
    // Each line is converted to CP932 and ends in CRLF.
    for (const char* l : lines) out += toCp932(l) + "\r\n";
    return out;
}

}  // namespace

// Exits 2 on a wrong argument count, 1 when a folder or a file cannot be made, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("使い方: fuzz_seeds フォルダ\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The explicit length keeps the bytes after the embedded NULs, where the const char*
    // constructor would stop.
    const struct {
        const char* target;
        std::vector<std::string> seeds;
    } all[] = {
        {"settings_fuzz", {settingsFile(), formatSettings(Settings{})}},
        {"top_table_fuzz", {choice(0, topTableFile()), choice(3, "")}},
        {"detail_file_fuzz", {choice(0, detailFile()), choice(4 * BestRunRecord + 1, detailFile())}},
        {"past_log_fuzz", {choice(0, pastLogFile()), choice(2, "")}},
        {"history_day_fuzz",
         {choice(0, historyLines(true)), choice(1, historyLines(false)), choice(0x24, historyLines(true)),
          choice(0x13, historyLines(false))}},
        {"history_line_fuzz", {choice(0, historyLines(true)), choice(3, historyLines(true))}},
        {"heavy_cache_fuzz", {heavyCacheHead()}},
        {"ranking_list_fuzz", {rankingList()}},
        {"arguments_fuzz",
         {"/home/user/DtldLorS.log", "\"/tmp/a DtldNum.log\"", "a.log b.log",
          std::string("--help\0-platform\0xcb", 21)}},
        {"records_tool_fuzz",
         {choice(0, topTableFile()), choice(3, detailFile()), choice(4, pastLogFile()), choice(8, detailFile())}},
    };
    for (const auto& t : all) {
        const std::filesystem::path dir = root / t.target;
        std::error_code ec;
        // The error_code form reports a failure here without throwing; a folder that already
        // exists is no error.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "fuzz_seeds: %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        int n = 0;
        for (const std::string& seed : t.seeds) {
            // Seeds are named seed-1, seed-2, … in each folder, and binary mode writes the CP932
            // and CRLF bytes unchanged.
            std::ofstream out(dir / ("seed-" + std::to_string(++n)), std::ios::binary);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
            // Checked after the write, so a file that failed to open is caught as well as a failed
            // write.
            if (!out) {
                std::fprintf(stderr, "fuzz_seeds: %s: cannot write\n", dir.c_str());
                return 1;
            }
        }
    }
    return 0;
}
