#pragma once
// The heavy-user lists: every finished run of a mode in the daily history,
// kept as sorted texts (totals, laps by position, all laps), each capped at
// the 9999 smallest; the HeavyCache file that saves rescanning old days; and
// GatherHeavyData, which fills the lists from the cache and the newer days.
#include <array>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fixed_bytes.h"
#include "analysis/text_list.h"
#include "core/datetime.h"
#include "practice/modes.h"

namespace kf {

constexpr std::size_t kHeavyListCap = 9999;
constexpr std::size_t kHeavyCacheEntries = 10001;
constexpr int kHeavyCacheFields = 10;

// A time as the history columns hold one: blanks, digits with at most one
// point, blanks; above 0 and below 1000 s (no run outlasts its time limit of
// a few minutes). Anything else, "nan" or "-1.000" or " 0.000", would sort
// before every real run and become the best for good: it is never listed.
inline bool isRunTimeText(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool point = false, nonZero = false;
    int wholeDigits = 0;  // of the integer part, from its first non-zero digit
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            nonZero = nonZero || c != '0';
            if (!point && nonZero) ++wholeDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return nonZero && wholeDigits <= 3;
}

// Texts are the code page 932 bytes of the history columns (ASCII in any
// file the program wrote), ascending by byte order.
struct HeavyLists {
    std::array<TextList, 6> byPosition;  // 0 totals, 1 … 5 lap j
    TextList allLaps;
    const TextList& totals() const { return byPosition[0]; }
    friend bool operator==(const HeavyLists&, const HeavyLists&) = default;
};

// Adds texts one by one as to a sorted list that drops its largest entry when
// an addition brings it to 10000: what is kept is the 9999 smallest texts.
class HeavyCollector {
public:
    void addTotal(std::string_view text) { m_lists[0].add(text); }
    void addLap(int position, std::string_view text);  // position 1 … 5; also to all laps
    void addToList(int list, std::string_view text);   // 0 … 5, 6 = all laps
    // The same for texts of exactly N (6 or 7) bytes at p (the columns of a line
    // as the program writes it), without measuring them.
    template <std::size_t N>
    void addTotalAt(const char* p) {
        m_lists[0].packed.add(packFixed<N>(p));
    }
    template <std::size_t N>
    void addLapAt(int position, const char* p) {
        m_lists[static_cast<std::size_t>(position)].packed.add(packFixed<N>(p));
    }
    HeavyLists finish();

private:
    // Values gathered unsorted; past twice the cap the smallest 9999 are
    // kept and anything not below the largest of them is refused at once.
    template <typename T>
    struct Smallest {
        std::vector<T> items;
        T limit{};
        bool limited = false;
        // Most values are refused at once once the limit is known.
        void add(T value) {
            if (!limited || value < limit) keep(std::move(value));
        }
        void keep(T value);
        void trim();
        std::vector<T> sorted();
    };
    // Byte 0 at the top, the length in the lowest byte: as pack() does.
    template <std::size_t N>
    static std::uint64_t packFixed(const char* p) {
        return __builtin_bswap64(loadFixedBytes<N>(p)) | N;
    }
    // Texts of up to seven bytes (every time the program writes) are packed
    // into one number whose order is the text order; longer ones stay texts.
    struct Bounded {
        Smallest<std::uint64_t> packed;
        Smallest<std::string> texts;
        void add(std::string_view text);
        TextList finish();
    };
    std::array<Bounded, 7> m_lists;
};

// The mode digit of the cache name: 0 letters only, 1 mixed case, 2 all keys, 3 digits.
int heavyModeDigit(PracticeMode mode);
// "yymmdd" + digit + ".kfn".
std::string heavyCacheName(const Date& written, PracticeMode mode);

std::string formatHeavyCache(const HeavyLists& lists);
// Never fails: a short file or a length running past the end gives what came
// before it (`whole` false); bytes after entry 10000 are ignored. An entry
// that is no run's time is left out and makes the cache not whole.
HeavyLists parseHeavyCache(std::string_view bytes, bool* whole = nullptr);

// The 9999 smallest of each list of the two (each sorted).
HeavyLists mergeCapped(HeavyLists a, const HeavyLists& b);

// Adds the runs of the mode found in whole lines of a history file (code
// page 932 bytes). Returns true when a lap of a run of the mode is no run's
// time (0, blank or not a number); such texts are never listed.
bool collectHistoryRuns(std::string_view bytes, PracticeMode mode, HeavyCollector& collector);

// Day files of finished runs, "yymmdd" + "t.txt" with a real date, ascending
// by date. Files of any other name are no day's runs.
std::vector<std::string> finishedHistoryFiles(const std::filesystem::path& historyFolder);

struct GatherEvents {
    // Before (or after) a step the progress rectangle `rect` (0 … 14) turns
    // on. Returning false cancels: nothing is written, the old cache stays.
    std::function<bool(int rect)> progress;
    // Between history files; false cancels as above.
    std::function<bool()> between;
};

struct GatherResult {
    bool cancelled = false;
    HeavyLists lists;
    bool usedCache = false;
    std::size_t filesScanned = 0;             // today's file included
    std::vector<std::string> zeroLapFiles;    // files with a zero lap, each once
    std::string cacheError;                   // the new cache could not be written
    std::string damagedOriginal;              // a cache not read whole (the name it had)
    std::optional<std::string> damagedCache;  // where it was moved aside; none when it could not be
    // For storeHeavyCache: the cache of the lists without today's runs, the
    // new cache's name and the one read (removed once the new one is written).
    // keepDamaged: a damaged cache could not be moved aside and has the new
    // one's name, so nothing is written.
    std::string cacheBytes;
    std::string newCache, oldCache;
    bool keepDamaged = false;
};

// GatherHeavyData's file work. The old cache is read, the new one written by
// a safe replace, and only then is the old one removed: a cancel or a crash
// at any point leaves a usable cache. collectHeavyData reads and writes
// nothing but a damaged cache moved aside; storeHeavyCache then writes the
// cache (the screen shows the results first); gatherHeavyData does both.
GatherResult collectHeavyData(const std::filesystem::path& dataFolder, PracticeMode mode, const Date& today,
                              const GatherEvents& events = {});
bool storeHeavyCache(const std::filesystem::path& dataFolder, GatherResult& result);
GatherResult gatherHeavyData(const std::filesystem::path& dataFolder, PracticeMode mode, const Date& today,
                             const GatherEvents& events = {});

}  // namespace kf
