// The runs of one mode in the lines of a day file.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/heavy_data.h"
#include "core/cp932.h"
#include "records/history.h"

namespace kf {
namespace {

// True when the N bytes at p are printable ASCII: no line end, no byte of
// a double-byte character. Eight bytes at a time; N >= 8.
template <std::size_t N>
bool printableAscii(const char* p) {
    static_assert(N >= 8);
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::uint64_t bad = 0;
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, p + at, 8);
        // A set high bit, or a byte below 0x20 (the subtraction borrows).
        bad |= (w & highs) | ((w - ones * 0x20) & ~w & highs);
    };
    for (std::size_t at = 0; at + 8 <= N; at += 8) word(at);
    if (N % 8 != 0) word(N - 8);
    return bad == 0;
}

// A column of printable ASCII as the program writes it, "#0.000"
// right-aligned in N bytes, settles at a glance; anything else gets the
// full reading.
template <std::size_t N>
bool runTimeColumn(const char* p) {
    static_assert(N == 6 || N == 7);
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t w = loadFixedBytes<N>(p);
    // The high bit of each byte that is a digit (no carries: ASCII only).
    const std::uint64_t digits = ~((w ^ ones * '0') + ones * 0x76) & ones * 0x80;
    auto digit = [&](std::size_t i) { return ((digits >> (8 * i + 7)) & 1) != 0; };
    auto byte = [&](std::size_t i) { return static_cast<char>(w >> (8 * i)); };
    // Blanks, then digits, before the units digit; then the point and three digits.
    // Without branches: a lap of ten seconds or more starts with a digit,
    // one below with a blank, in no order a predictor could learn.
    bool lead;
    if constexpr (N == 6)
        lead = (byte(0) == ' ') | digit(0);
    else
        lead = ((byte(0) == ' ') & ((byte(1) == ' ') | digit(1))) | (digit(0) & digit(1));
    constexpr std::uint64_t need =
        0x80ULL << 8 * (N - 5) | 0x80ULL << 8 * (N - 3) | 0x80ULL << 8 * (N - 2) | 0x80ULL << 8 * (N - 1);
    if (!lead || (digits & need) != need || byte(N - 4) != '.') return isRunTimeText({p, N});
    // At most three whole digits by its shape; above zero when a digit is
    // (blanks and zeros have a low nibble of 0; the point is left out).
    return (w & ones * 0x0F & ~(0xFFULL << 8 * (N - 4))) != 0;
}

// The first CR or LF from `from` on (size when none), eight bytes at a
// time: the rest of a line past its laps is short, too short for memchr to
// pay.
std::size_t shortLineEnd(const char* data, std::size_t from, std::size_t size) {
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = ones * 0x80;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, data + i, 8);
            const std::uint64_t lf = w ^ ones * '\n', cr = w ^ ones * '\r';
            // The lowest flagged byte is exact (a false flag only follows a true one).
            const std::uint64_t hit = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
            if (hit) return i + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
        }
    }
    for (; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r') return i;
    return size;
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
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    // Past the start, the end of a line is the first CR or LF; CR LF is one end.
    auto lineEnd = [&](std::size_t from) {
        const void* lf = std::memchr(data + from, '\n', size - from);
        const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
        const void* cr = std::memchr(data + from, '\r', end - from);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : end;
    };
    auto nextLine = [&](std::size_t end) {
        return end + (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
    };
    constexpr std::size_t kModeAt = 21, kAfterMode = kModeAt + 8, kLapsEnd = 78 + 4;
    std::size_t start = 0;
    while (start < size) {
        const char* p = data + start;
        // A line as the program writes it: printable ASCII but for the eight
        // bytes of the mode's four characters, so every column sits at a known
        // byte and the line goes on past the laps.
        if (size - start >= kLapsEnd && printableAscii<kModeAt>(p) &&
            printableAscii<kLapsEnd - kAfterMode>(p + kAfterMode)) {
            if (std::memcmp(p + kModeAt, wanted.data(), 8) == 0) {
                // Character c (1-based) after the mode sits at byte c − 1 + 4.
                if (runTimeColumn<7>(p + 31)) collector.addTotalAt<7>(p + 31);
                for (int j = 1; j <= 5; ++j) {
                    const char* lap = p + 44 + 8 * (j - 1);
                    if (runTimeColumn<6>(lap)) {
                        collector.addLapAt<6>(j, lap);
                    } else {
                        zeroLap = true;
                    }
                }
            }
            start = nextLine(shortLineEnd(data, start + kLapsEnd, size));
            continue;
        }
        const std::size_t end = lineEnd(start);
        const std::string_view line = bytes.substr(start, end - start);
        start = nextLine(end);
        const LineColumns columns(line);
        if (columns.mid(line, 22, 4) != wanted) continue;
        take(columns.mid(line, 28, 7), {columns.mid(line, 41, 6), columns.mid(line, 49, 6), columns.mid(line, 57, 6),
                                        columns.mid(line, 65, 6), columns.mid(line, 73, 6)});
    }
    return zeroLap;
}

}  // namespace kf
