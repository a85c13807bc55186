/*
 * Renders the top-99 report of one practice mode and writes it into the report folder. WriteTop99
 * reads the mode's table file afresh and prepares its empty values. It then has top99ReportText
 * render the table, converts the text to code page 932 and replaces the report through a temporary
 * file and a rename. top99ReportText fixes the row count once with rowCount, so the time ranking,
 * speed ranking and reference sections all cover the same rows. The summary line uses lap sums and
 * stabilities gathered while the reference rows are built.
 */
#include "records/top99_report.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cmath>
#include <numeric>
#include <system_error>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "core/format.h"
#include "practice/grading.h"
#include "records/history.h"

namespace kf {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// The start of the report file name; a mode value outside the switch falls back to the
// letters-only prefix.
const char* prefix(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "LOS";
    case PracticeMode::MixedCase: return "LNS";
    case PracticeMode::AllKeys: return "ALL";
    case PracticeMode::Digits: return "NUM";
    }
    return "LOS";
}

std::string modeName(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? "小文字のみ" : "大文字のみ";
    case PracticeMode::MixedCase: return "大文字小文字混在";
    case PracticeMode::AllKeys: return "すべてのキー";
    case PracticeMode::Digits: return "数字";
    }
    return {};
}

std::string R(std::string_view s, std::size_t n) { return alignRight(s, n); }
std::string F3(float x) { return formatNumber(x, "#0.000"); }
std::string F3(double x) { return formatNumber(x, "#0.000"); }
std::string F1(double x) { return formatNumber(x, "#0.0"); }

// Rows stop at the first entry that is no run of 10 to 999 seconds; a lap
// that is damaged stops them too, so no line shows "NaN".
int rowCount(const TopTable& table) {
    int n = 0;
    while (n < kTop99Rows) {
        const TopRecord& r = table[n];
        // Written as a negated test so that a NaN time, which fails every comparison, ends the
        // rows too; the empty time 999.9 ends them as well.
        if (!(r.time <= 999.0f && r.time >= 10.0f)) break;
        bool lapsOk = true;
        for (float lap : r.laps) lapsOk = lapsOk && std::isfinite(lap) && lap > 0.0f;
        if (!lapsOk) break;
        ++n;
    }
    return n;
}

// Stability before the floor at 0 (the summary averages these).
double rawStability(const TopRecord& run) {
    // a is the average lap and d the largest gap of any lap from it. Example: a 20 s run with laps
    // 3, 4, 4, 4, 5 gives a = 4, d = 1 and 75; five equal laps give 100.
    const double a = static_cast<double>(run.time) / 5.0;
    double d = 0.0;
    for (float lap : run.laps) d = std::max(d, std::fabs(static_cast<double>(lap) - a));
    return 100.0 * (a - d) / a;
}

}  // namespace

std::string top99FileName(PracticeMode mode, bool byDate, const Date& today) {
    return std::string(prefix(mode)) + (byDate ? formatYyMmDd(today) : std::string("TP99")) + ".txt";
}

std::string top99ReportText(PracticeMode mode, LetterCase letterCase, const TopTable& table) {
    const int n = rowCount(table);
    const std::string name = modeName(mode, letterCase);
    auto L = [&](double x) { return std::string(GradeTime(mode, x).code); };
    // Single arithmetic, as the times are stored: a lap shown equal to the
    // average lap is not faster than it.
    const float a1 = n > 0 ? table[0].time / 5.0f : 0.0f;
    // A lap's mark: "^" when the lap is shorter than first place's average lap, then the grade of
    // a whole run at that lap's pace, five times the lap.
    auto lapLevel = [&](float lap) { return std::string(a1 > lap ? "^" : " ") + R(L(5.0f * lap), 2); };

    std::vector<int> ranks(u(n));
    // Equal neighbouring times share the rank of the first of their group: times 20, 20, 21 get
    // ranks 1, 1, 3.
    for (int i = 0; i < n; ++i) ranks[u(i)] = i > 0 && table[i].time == table[i - 1].time ? ranks[u(i - 1)] : i + 1;

    std::vector<std::string> lines;
    const std::string heading =
        "順    記録　      Lap1      Lap2      Lap3    " + std::string("  Lap4      Lap5    Ms   達成日");

    lines.push_back(name + "　タイムランキング（１位の速度を超えるラップに[^]印を表示）");
    lines.push_back(heading);
    for (int i = 0; i < n; ++i) {
        const TopRecord& r = table[i];
        std::string s = R(std::to_string(ranks[u(i)]), 2) + " " + R(F3(r.time), 7) + R(L(r.time), 3) + "  ";
        for (int k = 0; k < kLaps; ++k) s += R(F3(r.laps[u(k)]), 6) + lapLevel(r.laps[u(k)]) + (k < 4 ? " " : "  ");
        s += R(std::to_string(r.misses), 2) + "  " + r.date;
        lines.push_back(s);
    }

    lines.emplace_back();
    lines.push_back(name + "　打鍵速度ランキング");
    lines.push_back(heading);
    for (int i = 0; i < n; ++i) {
        const TopRecord& r = table[i];
        // Keys per minute for 200 keys a run and 40 a lap: a 20 s run and a 4 s lap both read
        // 600.0.
        std::string s =
            R(std::to_string(ranks[u(i)]), 2) + "  " + R(F1(12000.0 / r.time), 6) + " " + R(L(r.time), 2) + "  ";
        for (int k = 0; k < kLaps; ++k)
            s += R(F1(2400.0 / r.laps[u(k)]), 6) + lapLevel(r.laps[u(k)]) + (k < 4 ? " " : "  ");
        s += R(std::to_string(r.misses), 2) + "  " + r.date;
        lines.push_back(s);
    }

    lines.emplace_back();
    lines.push_back(name + "　参考記録　☆:BestLap ●:WorstLap");
    lines.push_back("順    記録　  " + std::string(" １２３４５  上位 4Lap  中位 3Lap  下位 4Lap　安定度"));
    double stabilitySum = 0.0, missSum = 0.0;
    std::array<double, kLaps> lapSums{};
    for (int i = 0; i < n; ++i) {
        const TopRecord& r = table[i];
        // w is the slowest lap and b the fastest below 999; strict comparisons let the first of
        // equal laps win, and b stays -1 when no lap is below 999.
        int w = 0, b = -1;
        for (int k = 0; k < kLaps; ++k) {
            const float lap = r.laps[u(k)];
            if (lap > r.laps[u(w)]) w = k;
            if (lap < 999.0f && (b < 0 || lap < r.laps[u(b)])) b = k;
            lapSums[u(k)] += lap;
        }
        const double time = r.time, worst = r.laps[u(w)], bestLap = b >= 0 ? r.laps[u(b)] : 0.0;
        // Run times projected to five laps: p4 from the four laps other than the slowest, m3 from
        // the middle three, q4 from the four other than the fastest. Laps 3, 4, 4, 4, 5 of a 20 s
        // run give 18.750, 20.000 and 21.250.
        const double p4 = 5.0 * (time - worst) / 4.0;
        const double m3 = 5.0 * (time - worst - bestLap) / 3.0;
        const double q4 = 5.0 * (time - bestLap) / 4.0;
        std::array<std::string, kLaps> marks;
        marks.fill("○");
        // With all laps equal, w and b are the same lap, and its best-lap mark replaces the
        // worst-lap one.
        marks[u(w)] = "●";
        if (b >= 0) marks[u(b)] = "☆";
        const double raw = rawStability(r);
        stabilitySum += raw;
        missSum += r.misses;
        std::string s = R(std::to_string(i + 1), 2) + " " + R(F3(r.time), 7) + R(L(r.time), 3) + "  ";
        for (const auto& m : marks) s += m;
        s += " " + R(F3(p4), 7) + R(L(p4), 3) + " " + R(F3(m3), 7) + R(L(m3), 3) + " " + R(F3(q4), 7) + R(L(q4), 3) +
             R(raw > 0.0 ? F3(raw) : std::string("0.000"), 8) + "%";
        lines.push_back(s);
    }

    lines.emplace_back();
    // Eight sign columns: the lap signs fill the first five, and the other three stay full-width
    // spaces.
    std::array<std::string, 8> order;
    order.fill("　");
    if (n > 0) {
        std::array<int, kLaps> byTime;
        std::iota(byTime.begin(), byTime.end(), 0);
        // Lap positions in order of their summed time over all rows, with equal sums kept in lap
        // order; the fastest lap overall gets ☆, the next ones ② to ④, the slowest ●.
        std::stable_sort(byTime.begin(), byTime.end(), [&](int x, int y) { return lapSums[u(x)] < lapSums[u(y)]; });
        const std::array<const char*, kLaps> signs = {"☆", "②", "③", "④", "●"};
        for (int j = 0; j < kLaps; ++j) order[u(byTime[u(j)])] = signs[u(j)];
    }
    std::string summary = "全体 　　　　　";
    for (const auto& c : order) summary += c;
    // Without a row there is nothing to average: the figures read 0.
    const double stabilityAverage = n > 0 ? stabilitySum / n : 0.0;
    const double missAverage = n > 0 ? missSum / n : 0.0;
    summary += "　 　　　　            　　" + R(F3(stabilityAverage), 8) + "%" + "　　ミス平均" +
               R(F1(missAverage), 5) + "回";
    lines.push_back(summary);

    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

std::filesystem::path WriteTop99(const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
                                 bool byDate, const Date& today, FileResult* failure) {
    namespace fs = std::filesystem;
    const fs::path folder = dataFolder / kTop99FolderName;
    // Stores r for a caller that asked for it and returns the empty path that marks failure.
    auto fail = [&](FileResult r) {
        if (failure) *failure = std::move(r);
        return fs::path();
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        // A plain file of that name is told as such, not as a write error.
        if (fs::exists(folder, ec)) return fail(FileResult::failure(folder, FileProblem::NotAFile, ENOTDIR));
        return fail(FileResult::failure(folder, ec ? ec.value() : ENOENT));
    }
    const fs::path file = folder / top99FileName(mode, byDate, today);
    // Prepared so that damaged times read as 999.9, which ends the rows in rowCount.
    TopTable table = readTopTableFile(topTablePath(dataFolder, mode));
    prepareEmptyValues(table);
    if (isReadOnly(file)) makeWritable(file);
    // Written aside and renamed over the old report, so a stopped write never
    // leaves half a report; not flushed to disk, as the report can be written
    // again at any time (the flush would take most of the time). A failure
    // names the report, never the file written aside.
    const std::string bytes = toCp932(top99ReportText(mode, letterCase, table));
    const fs::path temp = folder / ("." + file.filename().string() + ".new");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(FileResult::failure(file, errno));
    int error = 0;
    // A partial write goes on from where it stopped; EINTR retries, any other error ends the loop,
    // and a write of zero bytes counts as EIO so the loop cannot spin.
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = EIO;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    // Nothing has been renamed at this point, so removing the temporary file leaves any previous
    // report as it was.
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail(FileResult::failure(file, error));
    }
    return file;
}

}  // namespace kf
