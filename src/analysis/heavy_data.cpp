#include "analysis/heavy_data.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "analysis/text_columns.h"
#include "core/cp932.h"
#include "core/file_io.h"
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

// The history files "*t.txt" and the mode's cache files "*<digit>.kfn" of
// the folder, each ascending by name, from one pass over the folder.
struct FolderFiles {
    std::vector<std::string> history, caches;
};
FolderFiles listFolder(const std::filesystem::path& folder, const PracticeMode* mode) {
    const std::string cacheEnding = mode ? std::to_string(heavyModeDigit(*mode)) + ".kfn" : std::string();
    FolderFiles files;
    // readdir rather than directory_iterator: ten years are 3,650 entries,
    // and only their names and types are needed.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return files;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        const bool history = endsWithNoCase(name, "t.txt");
        const bool cache = mode && endsWithNoCase(name, cacheEnding);
        if (!history && !cache) continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            std::error_code ec;
            regular = std::filesystem::is_regular_file(folder / std::string(name), ec);
        }
        if (regular) (history ? files.history : files.caches).emplace_back(name);
    }
    ::closedir(dir);
    std::sort(files.history.begin(), files.history.end());
    std::sort(files.caches.begin(), files.caches.end());
    return files;
}

}  // namespace

template <typename T>
void HeavyCollector::Smallest<T>::add(T value) {
    if (limited && !(value < limit)) return;
    items.push_back(std::move(value));
    if (items.size() >= 2 * kHeavyListCap) trim();
}

template <typename T>
void HeavyCollector::Smallest<T>::trim() {
    if (items.size() <= kHeavyListCap) return;
    const auto last = items.begin() + static_cast<std::ptrdiff_t>(kHeavyListCap - 1);
    std::nth_element(items.begin(), last, items.end());
    items.resize(kHeavyListCap);
    limit = items.back();
    limited = true;
}

template <typename T>
std::vector<T> HeavyCollector::Smallest<T>::sorted() {
    trim();
    std::sort(items.begin(), items.end());
    return std::move(items);
}

namespace {

// Bytes in the high seven bytes, the length in the lowest: comparing the
// numbers compares the texts byte by byte, a prefix first.
constexpr std::size_t kPackedBytes = 7;
std::uint64_t pack(std::string_view text) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
    return v | text.size();
}
std::string unpack(std::uint64_t v) {
    std::string text(static_cast<std::size_t>(v & 0xFF), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(v >> (8 * (kPackedBytes - i)));
    return text;
}

}  // namespace

void HeavyCollector::Bounded::add(std::string_view text) {
    if (text.size() <= kPackedBytes) {
        packed.add(pack(text));
    } else {
        texts.add(std::string(text));
    }
}

std::vector<std::string> HeavyCollector::Bounded::finish() {
    const std::vector<std::uint64_t> numbers = packed.sorted();
    const std::vector<std::string> longer = texts.sorted();
    std::vector<std::string> out;
    out.reserve(std::min(numbers.size() + longer.size(), kHeavyListCap));
    std::size_t a = 0, b = 0;
    while (out.size() < kHeavyListCap && (a < numbers.size() || b < longer.size())) {
        std::string next = a < numbers.size() ? unpack(numbers[a]) : std::string();
        if (a < numbers.size() && (b >= longer.size() || !(longer[b] < next))) {
            out.push_back(std::move(next));
            ++a;
        } else {
            out.push_back(longer[b++]);
        }
    }
    return out;
}

void HeavyCollector::addLap(int position, std::string_view text) {
    m_lists[static_cast<std::size_t>(std::clamp(position, 1, 5))].add(text);
    m_lists[6].add(text);
}

void HeavyCollector::addToList(int list, std::string_view text) {
    m_lists[static_cast<std::size_t>(std::clamp(list, 0, 6))].add(text);
}

HeavyLists HeavyCollector::finish() {
    HeavyLists lists;
    for (std::size_t i = 0; i < 7; ++i) {
        (i < 6 ? lists.byPosition[i] : lists.allLaps) = m_lists[i].finish();
        m_lists[i] = Bounded{};
    }
    return lists;
}

int heavyModeDigit(PracticeMode mode) { return modeIndex(mode); }

std::string heavyCacheName(const Date& written, PracticeMode mode) {
    return formatYyMmDd(written) + std::to_string(heavyModeDigit(mode)) + ".kfn";
}

std::string formatHeavyCache(const HeavyLists& lists) {
    std::size_t size = kHeavyCacheEntries * kHeavyCacheFields * 2;
    for (const auto& list : lists.byPosition)
        for (std::size_t k = 0; k < std::min(list.size(), kHeavyCacheEntries); ++k) size += list[k].size();
    for (std::size_t k = 0; k < std::min(lists.allLaps.size(), kHeavyCacheEntries); ++k)
        size += lists.allLaps[k].size();
    std::string out;
    out.reserve(size);
    auto field = [&out](const std::vector<std::string>* list, std::size_t k) {
        std::string_view text = list && k < list->size() ? std::string_view((*list)[k]) : std::string_view();
        text = text.substr(0, 0xFFFF);
        out += static_cast<char>(text.size() & 0xFF);
        out += static_cast<char>(text.size() >> 8);
        out += text;
    };
    for (std::size_t k = 0; k < kHeavyCacheEntries; ++k) {
        for (const auto& list : lists.byPosition) field(&list, k);
        for (int f = 6; f < 9; ++f) field(nullptr, k);
        field(&lists.allLaps, k);
    }
    return out;
}

namespace {

// Sorted and within the cap, as lists built by addition are.
void normalise(std::vector<std::string>& list) {
    if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
    if (list.size() > kHeavyListCap) list.resize(kHeavyListCap);
}

}  // namespace

HeavyLists parseHeavyCache(std::string_view bytes, bool* whole) {
    HeavyLists lists;
    // A whole cache of full lists holds 7 × 9999 texts of six or seven bytes.
    const std::size_t expected = std::min(kHeavyListCap, bytes.size() / (kHeavyCacheFields * 2 + 40));
    for (auto& list : lists.byPosition) list.reserve(expected);
    lists.allLaps.reserve(expected);
    std::array<bool, kHeavyCacheFields> ended{};
    std::size_t pos = 0;
    bool complete = true;
    for (std::size_t k = 0; k < kHeavyCacheEntries && complete; ++k) {
        for (std::size_t f = 0; f < kHeavyCacheFields; ++f) {
            if (pos + 2 > bytes.size()) {
                complete = false;
                break;
            }
            const std::size_t n = static_cast<unsigned char>(bytes[pos]) |
                                  (static_cast<std::size_t>(static_cast<unsigned char>(bytes[pos + 1])) << 8);
            pos += 2;
            // A length running past the end ends the data.
            if (pos + n > bytes.size()) {
                complete = false;
                break;
            }
            const std::string_view text = bytes.substr(pos, n);
            pos += n;
            if (f >= 6 && f <= 8) continue;
            if (text.empty()) ended[f] = true;
            if (ended[f]) continue;
            (f == 9 ? lists.allLaps : lists.byPosition[f]).emplace_back(text);
        }
    }
    for (auto& list : lists.byPosition) normalise(list);
    normalise(lists.allLaps);
    if (whole) *whole = complete;
    return lists;
}

std::vector<std::string> mergeCapped(std::vector<std::string> a, std::vector<std::string> b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    std::vector<std::string> out;
    out.reserve(std::min(a.size() + b.size(), kHeavyListCap));
    std::size_t i = 0, j = 0;
    while (out.size() < kHeavyListCap && (i < a.size() || j < b.size())) {
        if (j >= b.size() || (i < a.size() && !(b[j] < a[i]))) {
            out.push_back(std::move(a[i++]));
        } else {
            out.push_back(std::move(b[j++]));
        }
    }
    return out;
}

HeavyLists mergeCapped(HeavyLists a, HeavyLists b) {
    for (std::size_t m = 0; m < 6; ++m)
        a.byPosition[m] = mergeCapped(std::move(a.byPosition[m]), std::move(b.byPosition[m]));
    a.allLaps = mergeCapped(std::move(a.allLaps), std::move(b.allLaps));
    return a;
}

namespace {

// A text that is no time (blank, or a value of 0 or less) would sort before
// every real run and become the "best"; such texts are not listed. Same
// answer as textValue(text) > 0, without converting (it runs per lap).
bool isPositiveNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '1' && c <= '9') return true;
        if (c == '.' && !point) {
            point = true;
        } else if (c != '0') {
            return false;
        }
    }
    return false;
}

bool isAscii(std::string_view s) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        high |= word;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte offsets of the first 79 characters of a line (what the columns need),
// found in one walk; characters past the end sit at the line's size.
struct LineColumns {
    static constexpr std::size_t kChars = 79;
    std::array<std::uint16_t, kChars + 1> at{};

    explicit LineColumns(std::string_view line) {
        std::size_t pos = 0;
        const std::size_t size = std::min<std::size_t>(line.size(), 0xFFFF);
        for (std::size_t c = 0; c <= kChars; ++c) {
            at[c] = static_cast<std::uint16_t>(pos);
            if (pos < size) pos += isCp932Lead(static_cast<unsigned char>(line[pos])) && pos + 1 < size ? 2 : 1;
        }
    }
    // Characters pos (1-based) … pos + width − 1, as cp932Mid.
    std::string_view mid(std::string_view line, std::size_t pos, std::size_t width) const {
        const std::size_t from = at[pos - 1], to = at[pos - 1 + width];
        return line.substr(from, to - from);
    }
};

}  // namespace

bool collectHistoryRuns(std::string_view bytes, PracticeMode mode, HeavyCollector& collector) {
    static const std::array<std::string, 4> kModeNames = [] {
        std::array<std::string, 4> n;
        for (std::size_t m = 0; m < 4; ++m) n[m] = toCp932(historyModeLabel(kAllModes[m]).substr(1));
        return n;
    }();
    const std::string& wanted = kModeNames[static_cast<std::size_t>(heavyModeDigit(mode))];
    bool zeroLap = false;
    auto take = [&](std::string_view total, const std::array<std::string_view, 5>& laps) {
        if (isPositiveNumber(total)) collector.addTotal(total);
        for (int j = 1; j <= 5; ++j) {
            if (isPositiveNumber(laps[static_cast<std::size_t>(j - 1)])) {
                collector.addLap(j, laps[static_cast<std::size_t>(j - 1)]);
            } else {
                zeroLap = true;
            }
        }
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Lines end in CR LF, LF or CR alone; the search runs over whole
        // lines at once.
        const char* from = bytes.data() + start;
        const std::size_t rest = bytes.size() - start;
        const void* lf = std::memchr(from, '\n', rest);
        std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
        if (const void* cr = std::memchr(from, '\r', end - start))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data());
        const std::string_view line = bytes.substr(start, end - start);
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);

        // A line as the program writes it: ASCII but for the four double-byte
        // characters of the mode, so every column is at a known byte.
        constexpr std::size_t kModeAt = 21, kAfterMode = kModeAt + 8, kLapsEnd = 78 + 4;
        if (isAscii(line.substr(0, kModeAt))) {
            // The mode's characters are exactly these eight bytes or not the mode.
            if (line.size() < kAfterMode || line.compare(kModeAt, 8, wanted) != 0) continue;
            if (line.size() >= kLapsEnd && isAscii(line.substr(kAfterMode, kLapsEnd - kAfterMode))) {
                // Character c (1-based) after the mode sits at byte c − 1 + 4.
                const char* p = line.data();
                if (isPositiveNumber(line.substr(31, 7))) collector.addTotalAt<7>(p + 31);
                for (int j = 1; j <= 5; ++j) {
                    const std::size_t at = static_cast<std::size_t>(44 + 8 * (j - 1));
                    if (isPositiveNumber(line.substr(at, 6))) {
                        collector.addLapAt<6>(j, p + at);
                    } else {
                        zeroLap = true;
                    }
                }
                continue;
            }
        }
        const LineColumns columns(line);
        if (columns.mid(line, 22, 4) != wanted) continue;
        take(columns.mid(line, 28, 7), {columns.mid(line, 41, 6), columns.mid(line, 49, 6), columns.mid(line, 57, 6),
                                        columns.mid(line, 65, 6), columns.mid(line, 73, 6)});
    }
    return zeroLap;
}

std::vector<std::string> finishedHistoryFiles(const std::filesystem::path& folder) {
    return listFolder(folder, nullptr).history;
}

GatherResult collectHeavyData(const std::filesystem::path& dataFolder, PracticeMode mode, const Date& today,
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
    const FolderFiles listed = listFolder(folder, &mode);
    const std::vector<std::string>& files = listed.history;
    const std::string todayName = formatYyMmDd(today) + "t.txt";
    const bool newestIsToday = !files.empty() && lowerEquals(files.back(), todayName);

    HeavyCollector collector;
    HeavyLists cached;
    std::string cacheName;
    std::string unusableCache;
    if (const auto& caches = listed.caches; !caches.empty()) {
        const std::filesystem::path path = folder / caches.front();
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        std::optional<std::string> bytes;
        if (!ec && size <= kCacheSizeLimit) bytes = readFile(path);
        bool whole = false;
        HeavyLists read;
        if (bytes) read = parseHeavyCache(*bytes, &whole);
        if (whole) {
            cached = std::move(read);
            result.usedCache = true;
            cacheName = caches.front();
            // The lists come whole from the file; the rectangles follow them.
            for (int m = 0; m <= 6; ++m)
                if (!progress(m)) return cancelled();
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
    long long lastRect = -1;
    const std::size_t scanCount = newestIsToday ? n - 1 : n;
    for (std::size_t k = scanCount; k-- > 0;) {
        const std::string& name = files[k];
        if (result.usedCache) {
            if (name.substr(0, 6) < cacheName.substr(0, 6)) break;
        } else {
            // Lit once, before the first file that reaches it.
            const long long rect = 16 - (20LL * static_cast<long long>(k)) / static_cast<long long>(n);
            if (rect >= 0 && rect <= 14 && rect != lastRect) {
                lastRect = rect;
                if (!progress(static_cast<int>(rect))) return cancelled();
            }
        }
        if (!between()) return cancelled();
        const auto bytes = readFile(folder / name);
        if (!bytes) continue;  // unreadable: skipped
        ++result.filesScanned;
        if (collectHistoryRuns(*bytes, mode, collector)) result.zeroLapFiles.push_back(name);
    }
    if (result.usedCache && !progress(7)) return cancelled();

    HeavyLists lists = mergeCapped(std::move(cached), collector.finish());
    result.newCache = heavyCacheName(today, mode);
    result.oldCache = cacheName;
    // A damaged cache that could not be moved aside is never written over.
    result.keepDamaged = !result.usedCache && !result.damagedCache && !unusableCache.empty() &&
                         lowerEquals(unusableCache, result.newCache);
    // Today's runs count but are not cached: the cache holds the days before.
    result.cacheBytes = formatHeavyCache(lists);
    if (newestIsToday) {
        if (const auto bytes = readFile(folder / files.back())) {
            HeavyCollector todays;
            collectHistoryRuns(*bytes, mode, todays);
            lists = mergeCapped(std::move(lists), todays.finish());
            ++result.filesScanned;
        }
    }
    result.lists = std::move(lists);
    return result;
}

bool storeHeavyCache(const std::filesystem::path& dataFolder, GatherResult& result) {
    if (result.cancelled || result.keepDamaged || result.newCache.empty()) return false;
    const std::filesystem::path folder = historyFolder(dataFolder);
    const bool written = replaceFile(folder / result.newCache, result.cacheBytes, &result.cacheError);
    if (written && result.usedCache && !lowerEquals(result.oldCache, result.newCache)) {
        std::error_code ec;
        std::filesystem::remove(folder / result.oldCache, ec);
    }
    return written;
}

GatherResult gatherHeavyData(const std::filesystem::path& dataFolder, PracticeMode mode, const Date& today,
                             const GatherEvents& events) {
    GatherResult result = collectHeavyData(dataFolder, mode, today, events);
    if (result.cancelled) return result;
    storeHeavyCache(dataFolder, result);
    if (result.usedCache && events.progress) events.progress(8);
    return result;
}

}  // namespace kf
