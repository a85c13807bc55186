// The runs of one mode in the lines of a day file.
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/heavy_data.h"
#include "core/cp932.h"
#include "records/history.h"

namespace kf {
namespace {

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
        if (isRunTimeText(total)) collector.addTotal(total);
        for (int j = 1; j <= 5; ++j) {
            if (isRunTimeText(laps[static_cast<std::size_t>(j - 1)])) {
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
                if (isRunTimeText(line.substr(31, 7))) collector.addTotalAt<7>(p + 31);
                for (int j = 1; j <= 5; ++j) {
                    const std::size_t at = static_cast<std::size_t>(44 + 8 * (j - 1));
                    if (isRunTimeText(line.substr(at, 6))) {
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

}  // namespace kf
