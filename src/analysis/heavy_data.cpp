#include "analysis/heavy_data.h"

#include <algorithm>
#include <fstream>

#include "analysis/text_columns.h"
#include "core/cp932.h"
#include "core/file_io.h"
#include "core/record_io.h"
#include "records/history.h"

namespace kf {
namespace {

// A cache holds at most 10001 × 10 short texts (well under a megabyte); a
// file far beyond that is damage and is not read into memory.
constexpr std::uintmax_t kCacheSizeLimit = 64u << 20;

bool lowerEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view ending) {
    return s.size() >= ending.size() && lowerEquals(s.substr(s.size() - ending.size()), ending);
}

// A text that is no time (blank, or a value of 0 or less) would sort before
// every real run and become the "best"; such texts are not listed.
bool isTimeText(std::string_view text) { return textValue(text) > 0.0; }

// The cache files of a mode, ascending by name: "yymmdd" + digit + ".kfn".
std::vector<std::string> cacheFiles(const std::filesystem::path& folder, PracticeMode mode) {
    const std::string ending = std::to_string(heavyModeDigit(mode)) + ".kfn";
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (endsWithNoCase(name, ending) && e.is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void HeavyCollector::add(std::vector<std::string>& heap, std::string_view text) {
    if (heap.size() < kHeavyListCap) {
        heap.emplace_back(text);
        std::push_heap(heap.begin(), heap.end());
    } else if (text < heap.front()) {
        std::pop_heap(heap.begin(), heap.end());
        heap.back().assign(text);
        std::push_heap(heap.begin(), heap.end());
    }
}

void HeavyCollector::addLap(int position, std::string_view text) {
    add(m_lists[static_cast<std::size_t>(std::clamp(position, 1, 5))], text);
    add(m_lists[6], text);
}

void HeavyCollector::addToList(int list, std::string_view text) {
    add(m_lists[static_cast<std::size_t>(std::clamp(list, 0, 6))], text);
}

HeavyLists HeavyCollector::finish() {
    HeavyLists lists;
    for (std::size_t i = 0; i < 7; ++i) {
        std::sort_heap(m_lists[i].begin(), m_lists[i].end());
        (i < 6 ? lists.byPosition[i] : lists.allLaps) = std::move(m_lists[i]);
        m_lists[i].clear();
    }
    return lists;
}

int heavyModeDigit(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return 0;
    case PracticeMode::MixedCase: return 1;
    case PracticeMode::AllKeys: return 2;
    case PracticeMode::Digits: return 3;
    }
    return 0;
}

std::string heavyCacheName(const Date& written, PracticeMode mode) {
    return formatYyMmDd(written) + std::to_string(heavyModeDigit(mode)) + ".kfn";
}

std::string formatHeavyCache(const HeavyLists& lists) {
    RecordWriter w;
    auto entry = [](const std::vector<std::string>& list, std::size_t k) -> std::string_view {
        return k < list.size() ? std::string_view(list[k]) : std::string_view();
    };
    for (std::size_t k = 0; k < kHeavyCacheEntries; ++k) {
        for (std::size_t f = 0; f < 6; ++f) w.rawText(entry(lists.byPosition[f], k));
        for (int f = 6; f < 9; ++f) w.rawText({});
        w.rawText(entry(lists.allLaps, k));
    }
    return w.take();
}

HeavyLists parseHeavyCache(std::string_view bytes, bool* whole) {
    RecordReader r(bytes);
    std::array<bool, kHeavyCacheFields> ended{};
    HeavyCollector collector;
    for (std::size_t k = 0; k < kHeavyCacheEntries; ++k) {
        for (int f = 0; f < kHeavyCacheFields; ++f) {
            const std::string text = r.rawText();
            if (f >= 6 && f <= 8) continue;
            if (text.empty()) ended[static_cast<std::size_t>(f)] = true;
            if (ended[static_cast<std::size_t>(f)]) continue;
            // Added like a history text: a file not written in order still
            // gives sorted lists within the cap.
            collector.addToList(f == 9 ? 6 : f, text);
        }
    }
    if (whole) *whole = !r.truncated();
    return collector.finish();
}

bool collectHistoryRuns(std::string_view bytes, PracticeMode mode, HeavyCollector& collector) {
    static const std::array<std::string, 4> kModeNames = [] {
        std::array<std::string, 4> n;
        for (std::size_t m = 0; m < 4; ++m) n[m] = toCp932(historyModeLabel(kAllModes[m]).substr(1));
        return n;
    }();
    const std::string& wanted = kModeNames[static_cast<std::size_t>(heavyModeDigit(mode))];
    bool zeroLap = false;
    for (std::string_view line : splitLines(bytes)) {
        // Only the mode column can hold double-byte characters in a line the
        // program wrote; a quick look at its bytes skips other modes' lines.
        if (cp932Mid(line, 22, 4) != wanted) continue;
        const std::string_view total = cp932Mid(line, 28, 7);
        if (isTimeText(total)) collector.addTotal(total);
        for (int j = 1; j <= 5; ++j) {
            const std::string_view lap = cp932Mid(line, static_cast<std::size_t>(41 + 8 * (j - 1)), 6);
            if (isTimeText(lap)) {
                collector.addLap(j, lap);
            } else {
                zeroLap = true;
            }
        }
    }
    return zeroLap;
}

std::vector<std::string> finishedHistoryFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (endsWithNoCase(name, "t.txt") && e.is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

GatherResult gatherHeavyData(const std::filesystem::path& dataFolder, PracticeMode mode, const Date& today,
                             const GatherEvents& events) {
    GatherResult result;
    auto progress = [&](int rect) { return !events.progress || events.progress(rect); };
    auto between = [&] { return !events.between || events.between(); };
    auto cancelled = [] {
        GatherResult r;
        r.cancelled = true;
        return r;
    };

    const std::filesystem::path folder = historyFolder(dataFolder);
    const std::vector<std::string> files = finishedHistoryFiles(folder);
    const std::string todayName = formatYyMmDd(today) + "t.txt";
    const bool newestIsToday = !files.empty() && lowerEquals(files.back(), todayName);

    HeavyCollector collector;
    std::string cacheName;
    std::string unusableCache;
    if (const auto caches = cacheFiles(folder, mode); !caches.empty()) {
        const std::filesystem::path path = folder / caches.front();
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        std::optional<std::string> bytes;
        if (!ec && size <= kCacheSizeLimit) bytes = readFile(path);
        bool whole = false;
        HeavyLists cached;
        if (bytes) cached = parseHeavyCache(*bytes, &whole);
        if (whole) {
            result.usedCache = true;
            cacheName = caches.front();
            for (int m = 0; m < 6; ++m) {
                if (!progress(m)) return cancelled();
                for (const std::string& t : cached.byPosition[static_cast<std::size_t>(m)])
                    collector.addToList(m, t);
            }
            for (const std::string& t : cached.allLaps) collector.addToList(6, t);
            if (!progress(6)) return cancelled();
        } else {
            // Partial lists would give wrong ranks for good: scan everything
            // again, and keep the damaged file aside rather than lose it.
            unusableCache = caches.front();
            const std::string aside = caches.front() + ".damaged";
            std::filesystem::rename(path, folder / aside, ec);
            if (!ec) result.damagedCache = aside;
        }
    }

    const std::size_t n = files.size();
    const std::size_t scanCount = newestIsToday ? n - 1 : n;
    for (std::size_t k = scanCount; k-- > 0;) {
        const std::string& name = files[k];
        if (result.usedCache) {
            if (name.substr(0, 6) < cacheName.substr(0, 6)) break;
        } else {
            const long long rect = 16 - (20LL * static_cast<long long>(k)) / static_cast<long long>(n);
            if (rect >= 0 && rect <= 14 && !progress(static_cast<int>(rect))) return cancelled();
        }
        if (!between()) return cancelled();
        const auto bytes = readFile(folder / name);
        if (!bytes) continue;  // unreadable: skipped
        ++result.filesScanned;
        if (collectHistoryRuns(*bytes, mode, collector)) result.zeroLapFiles.push_back(name);
    }
    if (result.usedCache && !progress(7)) return cancelled();

    HeavyLists lists = collector.finish();
    const std::string newName = heavyCacheName(today, mode);
    // A damaged cache that could not be moved aside is never written over.
    const bool keepDamaged = !result.usedCache && !result.damagedCache && !unusableCache.empty() &&
                             lowerEquals(unusableCache, newName);
    const bool written = !keepDamaged && replaceFile(folder / newName, formatHeavyCache(lists), &result.cacheError);
    if (written && result.usedCache && !lowerEquals(cacheName, newName)) {
        std::error_code ec;
        std::filesystem::remove(folder / cacheName, ec);
    }
    if (result.usedCache && !progress(8)) return cancelled();

    if (newestIsToday) {
        if (const auto bytes = readFile(folder / files.back())) {
            HeavyCollector withToday;
            for (int m = 0; m < 6; ++m)
                for (const std::string& t : lists.byPosition[static_cast<std::size_t>(m)]) withToday.addToList(m, t);
            for (const std::string& t : lists.allLaps) withToday.addToList(6, t);
            collectHistoryRuns(*bytes, mode, withToday);
            lists = withToday.finish();
            ++result.filesScanned;
        }
    }
    result.lists = std::move(lists);
    return result;
}

}  // namespace kf
