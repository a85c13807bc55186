/*
 * Reads the day files of the practice history, splits them into fixed-column lines and shapes them
 * for the history list and the single-record panel. loadHistoryDay reads a file and hands its
 * bytes to parseHistoryDay, which turns them into HistoryLines. buildHistoryView filters those
 * lines by mode, orders them and computes the average row, and individualView shows one line by
 * index. The filter and order mapping helpers clamp out-of-range numbers instead of failing.
 * listDayFiles and ensureTodaysFile work on the history folder itself.
 */
#include "analysis/history_browser.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "analysis/text_columns.h"
#include "core/cp932.h"
#include "core/format.h"
#include "practice/grading.h"
#include "records/history.h"

namespace kf {
namespace {

// Used only to estimate from its byte size how many lines a file holds. An aborted-run line is
// shorter.
constexpr std::size_t kFinishedLineBytes = 102;  // one stored line with CR LF
constexpr std::size_t kAbortedLineBytes = 84;

HistoryLine parseLine(std::string_view raw, std::size_t number) {
    // Columns are 1-based character positions counted after conversion from CP932, so a
    // double-byte character takes one column.
    const std::string line = fromCp932(raw);
    HistoryLine l;
    l.number = alignRight(std::to_string(number), 4);
    l.date = utf8Mid(line, 1, 9);
    l.clock = utf8Mid(line, 12, 8);
    // The leading space gives the form that buildHistoryView compares with historyModeLabel.
    l.mode = " " + utf8Mid(line, 22, 4);
    l.total = utf8Mid(line, 28, 7);
    l.level = utf8Mid(line, 37, 2);
    for (std::size_t j = 0; j < 5; ++j) l.laps[j] = utf8Mid(line, 41 + 8 * j, 6);
    l.misses = utf8Mid(line, 81, 2);
    l.rank = utf8Mid(line, 85, 2);
    // Rank 100 cut to two characters.
    if (l.rank == "00") l.rank = " -";
    // Stability spans eight characters, and buildHistoryView averages only the first seven.
    l.stability = utf8Mid(line, 89, 8);
    return l;
}

bool startsWithNoCase(std::string_view s, std::string_view ending, std::size_t at) {
    // Only the characters of s are folded, and only A … Z, so `ending` must be given in lowercase.
    if (at + ending.size() > s.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char a = s[at + i], b = ending[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view ending) {
    return s.size() >= ending.size() && startsWithNoCase(s, ending, s.size() - ending.size());
}

// The seventh character of the name tells an aborted-run file.
bool isAbortedRunName(std::string_view name) {
    const std::string seventh = utf8Mid(name, 7, 1);
    return seventh == "e" || seventh == "E";
}

// "#0.000" of a Single value.
std::string threeDecimals(float v) { return formatNumber(v, "#0.000"); }

}  // namespace

HistoryDay parseHistoryDay(std::string_view bytes, bool finished, std::size_t fileSize) {
    HistoryDay day;
    day.finished = finished;
    // One slot more than the whole lines that fit: a finished file of 10200 bytes gives 1 + 100 =
    // 101.
    day.capacity = 1 + fileSize / (finished ? kFinishedLineBytes : kAbortedLineBytes);
    if (bytes.size() > kHistoryReadLimit) {
        // Only the first kHistoryReadLimit bytes are parsed, and cut records that the day is
        // incomplete.
        bytes = bytes.substr(0, kHistoryReadLimit);
        day.cut = true;
    }
    const auto lines = splitLines(bytes);
    // The capacity only sizes the first allocation: lines beyond it (a file
    // shortened by hand) make the arrays grow instead of being dropped.
    day.lines.reserve(std::min(day.capacity, lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) day.lines.push_back(parseLine(lines[i], i + 1));
    // grew is set when the file held more lines than its size implied.
    day.grew = day.lines.size() > day.capacity;
    return day;
}

HistoryDay loadHistoryDay(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const bool finished = !isAbortedRunName(name);
    FileRead read;
    const std::string bytes = readFileChecked(file, read, kHistoryReadLimit);
    // read.size is a uintmax_t, which can be wider than size_t. Clamping keeps the capacity
    // estimate from wrapping.
    const auto size = static_cast<std::size_t>(std::min<std::uintmax_t>(read.size, SIZE_MAX));
    HistoryDay day = parseHistoryDay(bytes, finished, size);
    day.cut = day.cut || read.cut;
    // An unreadable file still yields a day (empty, or with whatever was read) that carries the
    // problem text.
    if (read.state == ReadState::Unreadable) day.unreadable = read.problem;
    day.titleTag = utf8Mid(name, 1, 6) + (finished ? "" : "(Escape)");
    return day;
}

std::vector<DayFile> listDayFiles(const std::filesystem::path& folder) {
    std::vector<DayFile> files;
    std::error_code ec;
    // increment(ec): the throwing ++ would end the program on an I/O error.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        // A failed type check leaves is_regular_file false, so that entry is skipped rather than
        // ending the listing.
        if (!endsWithNoCase(name, ".txt") || !it->is_regular_file(typeEc)) continue;
        // The label is the name's first six characters plus whether the file holds aborted runs.
        files.push_back({utf8Mid(name, 1, 6) + (isAbortedRunName(name) ? "Escape" : "Record"), name});
    }
    // Days newest name first; files not named as a day after them.
    std::sort(files.begin(), files.end(), [](const DayFile& a, const DayFile& b) {
        const bool aDay = parseHistoryFileName(a.fileName).has_value();
        const bool bDay = parseHistoryFileName(b.fileName).has_value();
        // Names that parse as a day sort before other names, and names go in descending order
        // within each group.
        if (aDay != bDay) return aDay;
        return a.fileName > b.fileName;
    });
    return files;
}

std::filesystem::path ensureTodaysFile(const std::filesystem::path& dataFolder, const Date& today) {
    std::error_code ec;
    std::filesystem::create_directories(historyFolder(dataFolder), ec);
    const std::filesystem::path file = historyFilePath(dataFolder, today, true);
    // O_EXCL: an existing file, even one made a moment ago, stays as it is.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The descriptor is needed only to create the file, so it is closed at once. The path is
    // returned whether or not open succeeded.
    if (fd >= 0) ::close(fd);
    return file;
}

std::string_view viewListName(int filter, int order) {
    static constexpr std::string_view kModes[kFilterCount] = {"全種目", "大（小）文字のみ", "大小文字混在",
                                                              "すべてのキー", "数　字　"};
    static constexpr std::string_view kOrders[kOrderCount] = {"時刻昇順リスト", "時刻降順リスト", "タイム順リスト"};
    static const auto names = [] {
        std::array<std::string, kFilterCount * kOrderCount> n;
        for (int f = 0; f < kFilterCount; ++f)
            for (int o = 0; o < kOrderCount; ++o) n[f * 3 + o] = std::string(kModes[f]) + std::string(kOrders[o]);
        return n;
    }();
    filter = std::clamp(filter, 0, kFilterCount - 1);
    order = std::clamp(order, 0, kOrderCount - 1);
    return names[static_cast<std::size_t>(filter * 3 + order)];
}

std::uint32_t filterColour(int filter) {
    // Filter 0 shows every mode; filters 1 … 4 one mode each.
    filter = std::clamp(filter, 0, kFilterCount - 1);
    // Filter f draws in the capitals colour of mode f − 1 of kAllModes.
    return filter == 0 ? 0x404040 : modeColour(kAllModes[static_cast<std::size_t>(filter - 1)], LetterCase::Capitals);
}

// Filter 0 is clamped to 1, so it yields the first mode.
PracticeMode filterMode(int filter) { return kAllModes[static_cast<std::size_t>(std::clamp(filter, 1, 4) - 1)]; }

int filterOfMode(PracticeMode mode) {
    for (int f = 1; f < kFilterCount; ++f)
        if (filterMode(f) == mode) return f;
    // A mode with no filter falls back to filter 1.
    return 1;
}

int orderFromSlot(int slot3) {
    switch (slot3) {
    // Stored slot and order number differ: slot 1 is order 0 and slot 0 is order 1, while slot 2
    // is order 2 either way.
    case 1: return 0;
    case 2: return 2;
    default: return 1;  // 0, the value of a new settings file
    }
}

int slotFromOrder(int order) {
    // The inverse of orderFromSlot: orders 0, 1 and 2 are stored as slots 1, 0 and 2.
    static constexpr int kSlots[kOrderCount] = {1, 0, 2};
    return kSlots[std::clamp(order, 0, kOrderCount - 1)];
}

HistoryView buildHistoryView(const HistoryDay& day, int filter, int order) {
    HistoryView v;
    // Filter 0 keeps every line, so it needs no label to compare with.
    const std::string wanted = filter == 0 ? std::string() : historyModeLabel(filterMode(filter));
    std::vector<std::size_t> matching;
    // The sums run in float, matching the Single averages that threeDecimals formats.
    float totalSum = 0.0f, stabilitySum = 0.0f;
    std::array<float, 5> lapSums{};
    long long missSum = 0;
    for (std::size_t i = 0; i < day.lines.size(); ++i) {
        const HistoryLine& l = day.lines[i];
        if (filter != 0 && l.mode != wanted) continue;
        matching.push_back(i);
        totalSum += static_cast<float>(textValue(l.total));
        for (std::size_t j = 0; j < 5; ++j) lapSums[j] += static_cast<float>(textValue(l.laps[j]));
        // Misses are rounded to whole numbers on each line before they are summed.
        missSum += roundToWhole(textValue(l.misses));
        stabilitySum += static_cast<float>(textValue(utf8Mid(l.stability, 1, 7)));
    }
    if (order == 1) {
        std::reverse(matching.begin(), matching.end());
    } else if (order == 2) {
        // Total time text, then the line index right-aligned in five: equal
        // times keep file order.
        std::vector<std::pair<std::string, std::size_t>> keyed;
        keyed.reserve(matching.size());
        for (std::size_t i : matching) keyed.emplace_back(day.lines[i].total + alignRight(std::to_string(i), 5), i);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t k = 0; k < keyed.size(); ++k) matching[k] = keyed[k].second;
    }
    v.rows.reserve(matching.size());
    for (std::size_t i : matching) {
        const HistoryLine& l = day.lines[i];
        std::string row = l.number + l.mode + "   " + l.total + "   " + l.level;
        for (const std::string& lap : l.laps) row += "   " + lap;
        row += "   " + l.misses + "   " + l.rank + "   " + l.stability;
        v.rows.push_back(std::move(row));
    }
    // lineOf maps each displayed row back to its index in day.lines.
    v.lineOf = matching;
    v.caption = "日別練習履歴 - " + day.titleTag + std::string(viewListName(filter, order));

    AverageRow& a = v.average;
    const std::size_t n = matching.size();
    // Aborted-run days, and filters that match no line, show dashes instead of an average.
    if (day.finished && n > 0) {
        const float count = static_cast<float>(n);
        a.values[0] = threeDecimals(totalSum / count);
        for (std::size_t j = 0; j < 5; ++j) a.values[j + 1] = threeDecimals(lapSums[j] / count);
        // All modes together have no single grade. A single mode is graded on its mean total.
        a.level = filter == 0 ? std::string(" -") : std::string(GradeTime(filterMode(filter), totalSum / count).code);
        // 7 misses over 3 lines average 2.33, shown as 2.
        a.misses = formatNumber(static_cast<double>(missSum) / static_cast<double>(n), "#0");
        a.stability = threeDecimals(stabilitySum / count) + "%";
    } else {
        a.values.fill("   -  ");
        a.level = "   -  ";
        a.misses = "   -  ";
        a.stability.clear();
    }
    return v;
}

IndividualView individualView(const HistoryDay& day, std::size_t p) {
    IndividualView v;
    // An index past the last line gives the cleared view instead of reading out of range.
    if (p >= day.lines.size()) return clearedIndividualView(day);
    const HistoryLine& l = day.lines[p];
    v.figures[0] = l.total;
    for (std::size_t j = 0; j < 5; ++j) v.figures[j + 1] = l.laps[j];
    if (l.misses.empty()) {
        v.figures[7] = v.figures[8] = "   -  ";
    } else {
        const double total = textValue(l.total);
        // Figure 7 is the total over 200 and figure 8 the total over 5: 36.000 gives 0.180 and
        // 7.200.
        v.figures[7] = formatNumber(total / 200.0, "#0.000");
        v.figures[8] = formatNumber(total / 5.0, "#0.000");
    }
    v.marks = {l.level, l.rank, l.misses, l.stability};
    v.date = l.date;
    v.clock = l.clock;
    // p is 0-based, and the caption counts from 1.
    v.recordNo = "個別記録　Record No. " + std::to_string(p + 1) + " / " + std::to_string(day.lines.size());
    return v;
}

IndividualView clearedIndividualView(const HistoryDay& day) {
    IndividualView v;
    v.cleared = true;
    v.figures.fill("-  ");
    v.figures[0] = "-";
    v.marks = {"-", "", "", ""};
    v.date = v.clock = "-";
    // Record 0 shows that no line is selected, while the count still gives the day's lines.
    v.recordNo = "個別記録　Record No. 0 / " + std::to_string(day.lines.size());
    return v;
}

const std::array<std::string_view, 7>& historyHelpLines() {
    static constexpr std::array<std::string_view, 7> kLines = {
        "",
        "　　 　　　　「全履歴」フォルダに入っている日別履歴ファイルは CSV形式で保存されています。",
        "　 　　　　　そのため表計算ソフトを利用して加工することができます。",
        "",
        "　　 　　　　加工する場合は、加工したいファイルを別のディレクトリにコピーして、拡張子を",
        "　　　 　　　\".txt\"から\".csv\"に変更してください。日別履歴ファイルは直接編集しないように",
        "　　　 　　　注意してください。直接編集するとリストが正しく表示されなくなります。"};
    return kLines;
}

}  // namespace kf
