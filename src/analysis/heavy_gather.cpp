// GatherHeavyData's file work: the day files of the history folder, read
// through one buffer, and the mode's cache.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "analysis/heavy_data.h"
#include "analysis/heavy_memory.h"
#include "core/file_io.h"
#include "records/history.h"

namespace kf {
namespace {

// A cache holds at most 10001 × 10 short texts (well under a megabyte); a
// file far beyond that is damage and is not read into memory.
constexpr off_t kCacheSizeLimit = 64 << 20;

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool lowerEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// "yymmdd" + ending with a real date, the ending in any case: the day of
// the file, or nothing for any other name.
std::optional<long long> datedName(std::string_view name, std::string_view ending) {
    if (name.size() != 6 + ending.size() || !lowerEquals(name.substr(6), ending)) return std::nullopt;
    const std::optional<Date> date = parseYyMmDd(name.substr(0, 6));
    if (!date) return std::nullopt;
    return toDayNumber(*date);
}

struct Dated {
    long long day;
    std::string name;
};

// The day files of finished runs and the mode's caches, each ascending by
// date, from one pass over the folder. Only names that are dates count:
// any other file would sort after today's and take today's runs into the
// cache.
struct FolderFiles {
    std::vector<Dated> days, caches;
};
FolderFiles listFolder(int dirFd, const PracticeMode* mode) {
    const std::string cacheEnding = mode ? std::to_string(heavyModeDigit(*mode)) + ".kfn" : std::string();
    FolderFiles files;
    // readdir rather than directory_iterator: ten years are 3,650 entries,
    // and only their names and types are needed.
    const int own = ::dup(dirFd);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) ::close(own);
        return files;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        std::optional<long long> day = datedName(name, "t.txt");
        const bool history = day.has_value();
        if (!history && mode) day = datedName(name, cacheEnding);
        if (!day) continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            regular = ::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) (history ? files.days : files.caches).push_back({*day, std::string(name)});
    }
    ::closedir(dir);
    auto byDate = [](const Dated& a, const Dated& b) { return a.day != b.day ? a.day < b.day : a.name < b.name; };
    std::sort(files.days.begin(), files.days.end(), byDate);
    std::sort(files.caches.begin(), files.caches.end(), [](const Dated& a, const Dated& b) { return a.name < b.name; });
    return files;
}

int openFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct FolderHandle {
    int fd;
    explicit FolderHandle(const std::filesystem::path& folder) : fd(openFolder(folder)) {}
    ~FolderHandle() {
        if (fd >= 0) ::close(fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
};

// Day files read through one buffer kept from file to file, whole lines at
// a time: a file of any size is scanned in bounded memory. A line longer
// than the buffer is scanned by its start (where the columns are).
class DayReader {
public:
    // Not filled first: a day file is a few kB, so most of the buffer's pages
    // are never touched.
    explicit DayReader(int dirFd) : m_dir(dirFd), m_buf(std::make_unique_for_overwrite<char[]>(kChunk)) {}

    // False when the file could not be opened as a regular file or read.
    template <typename Scan>
    bool read(const std::string& name, Scan&& scan) {
        // The listing took regular files only; non-blocking all the same, so
        // a pipe put in a file's place since then cannot hang the screen.
        const int fd = ::openat(m_dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        bool ok = true;
        char* const buf = m_buf.get();
        std::size_t have = 0;
        bool skipping = false;  // inside a line longer than the buffer
        while (ok) {
            const ssize_t n = ::read(fd, buf + have, kChunk - have);
            if (n < 0) {
                ok = errno == EINTR;
                continue;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
            std::size_t from = 0;
            if (skipping) {
                const std::size_t end = firstLineEnd(buf, have);
                if (end == have) {
                    have = 0;
                    continue;
                }
                from = end + 1;
                skipping = false;
            }
            std::size_t done = from + lastLineEnd(buf + from, have - from);
            if (done == 0 && have == kChunk) {
                done = have;
                skipping = true;
            }
            if (done > from) scan(std::string_view(buf + from, done - from));
            std::memmove(buf, buf + done, have - done);
            have -= done;
        }
        if (ok && have > 0 && !skipping) scan(std::string_view(buf, have));
        ::close(fd);
        return ok;
    }

private:
    static constexpr std::size_t kChunk = 256 * 1024;

    static std::size_t firstLineEnd(const char* p, std::size_t n) {
        const void* lf = std::memchr(p, '\n', n);
        const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
        const void* cr = std::memchr(p, '\r', end);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : end;
    }
    // Bytes up to and with the last line end; 0 when there is none.
    static std::size_t lastLineEnd(const char* p, std::size_t n) {
        const void* lf = ::memrchr(p, '\n', n);
        const void* cr = ::memrchr(p, '\r', n);
        const char* last = std::max(static_cast<const char*>(lf), static_cast<const char*>(cr));
        return last ? static_cast<std::size_t>(last - p) + 1 : 0;
    }

    int m_dir;
    std::unique_ptr<char[]> m_buf;
};

// The cache file whole, when it is a regular file within the size limit;
// read into a buffer that nothing fills first (it is most of a megabyte).
struct CacheBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};
std::optional<CacheBytes> readCache(int dirFd, const std::string& name) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<CacheBytes> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kCacheSizeLimit) {
        // One byte more than the size, to see the end of a file that grew.
        const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
        CacheBytes read{std::make_unique_for_overwrite<char[]>(room), 0};
        makeResident(read.data.get(), room);
        for (;;) {
            const ssize_t n = ::read(fd, read.data.get() + read.size, room - read.size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || read.size + static_cast<std::size_t>(n) == room) break;  // failed, or grown: not whole
            if (n == 0) {
                bytes = std::move(read);
                break;
            }
            read.size += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return bytes;
}

// A damaged cache goes aside under a name no other file has.
std::optional<std::string> moveAside(int dirFd, const std::string& name) {
    for (int n = 1; n < 100; ++n) {
        const std::string aside = name + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        struct stat st {};
        if (::fstatat(dirFd, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
        if (::renameat(dirFd, name.c_str(), dirFd, aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> finishedHistoryFiles(const std::filesystem::path& folder) {
    const FolderHandle dir(folder);
    std::vector<std::string> names;
    if (dir.fd < 0) return names;
    for (Dated& d : listFolder(dir.fd, nullptr).days) names.push_back(std::move(d.name));
    return names;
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

    const FolderHandle dir(historyFolder(dataFolder));
    if (dir.fd < 0) return result;  // no history: nothing to cache either
    result.newCache = heavyCacheName(today, mode);
    const FolderFiles listed = listFolder(dir.fd, &mode);
    const std::vector<Dated>& files = listed.days;
    const long long todayNumber = toDayNumber(today);

    HeavyLists cached;
    std::optional<long long> cacheDay;
    if (const auto& caches = listed.caches; !caches.empty()) {
        const std::string& name = caches.front().name;
        const std::optional<CacheBytes> bytes = readCache(dir.fd, name);
        bool whole = false;
        HeavyLists read;
        if (bytes) read = parseHeavyCache(bytes->view(), &whole);
        if (whole) {
            cached = std::move(read);
            result.usedCache = true;
            result.oldCache = name;
            cacheDay = caches.front().day;
            // The lists come whole from the file; the rectangles follow them.
            for (int m = 0; m <= 6; ++m)
                if (!progress(m)) return cancelled();
        } else {
            // Partial lists would give wrong ranks for good: scan everything
            // again, and keep the damaged file aside rather than lose it.
            result.damagedOriginal = name;
            result.damagedCache = moveAside(dir.fd, name);
            // One that could not be moved is never written over.
            result.keepDamaged = !result.damagedCache && lowerEquals(name, result.newCache);
        }
    }

    // The cache holds the days before today; today's runs (and those of a
    // file dated later, from a clock set wrong) count but are not cached, so
    // they are never counted twice.
    const std::size_t n = files.size();
    const std::size_t cachedDays = static_cast<std::size_t>(
        std::partition_point(files.begin(), files.end(), [&](const Dated& d) { return d.day < todayNumber; }) -
        files.begin());
    DayReader reader(dir.fd);
    HeavyCollector collector;
    long long lastRect = -1;
    for (std::size_t k = cachedDays; k-- > 0;) {
        const Dated& file = files[k];
        if (cacheDay) {
            if (file.day < *cacheDay) break;
        } else {
            // Lit once, before the first file that reaches it.
            const long long rect = 16 - (20LL * static_cast<long long>(k)) / static_cast<long long>(n);
            if (rect >= 0 && rect <= 14 && rect != lastRect) {
                lastRect = rect;
                if (!progress(static_cast<int>(rect))) return cancelled();
            }
        }
        if (!between()) return cancelled();
        bool zeroLap = false;
        // An unreadable file is skipped, what it gave before failing kept.
        if (reader.read(file.name, [&](std::string_view lines) {
                zeroLap = collectHistoryRuns(lines, mode, collector) || zeroLap;
            }))
            ++result.filesScanned;
        if (zeroLap) result.zeroLapFiles.push_back(file.name);
    }
    if (cacheDay && !progress(7)) return cancelled();

    HeavyLists lists = mergeCapped(std::move(cached), collector.finish());
    result.cacheBytes = formatHeavyCache(lists);
    if (cachedDays < n) {
        HeavyCollector recent;
        for (std::size_t k = cachedDays; k < n; ++k)
            if (reader.read(files[k].name, [&](std::string_view lines) { collectHistoryRuns(lines, mode, recent); }))
                ++result.filesScanned;
        lists = mergeCapped(std::move(lists), recent.finish());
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
