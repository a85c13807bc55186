#include "analysis/history_rank.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/history.h"

namespace kf {
namespace {

// The four characters from column 22 of a history line.
std::string_view modeName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "大小のみ";
    case PracticeMode::MixedCase: return "大小混在";
    case PracticeMode::AllKeys: return "すべて　";
    case PracticeMode::Digits: return "数　字　";
    }
    return "";
}

std::u32string codePoints(std::string_view u) {
    std::u32string out;
    for (std::size_t i = 0; i < u.size();) {
        const unsigned char c = static_cast<unsigned char>(u[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int j = 1; j < len && i + j < u.size(); ++j) cp = (cp << 6) | (u[i + j] & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

std::int64_t shownThousandths(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::int64_t whole = 0;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && whole < 100000000) {
        whole = whole * 10 + (s[i++] - '0');
        digits = true;
    }
    std::int64_t frac = 0;
    int places = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (places < 3) frac = frac * 10 + (s[i] - '0');
            ++places;
            digits = true;
            ++i;
        }
    }
    if (!digits) return -1;
    for (int p = std::min(places, 3); p < 3; ++p) frac *= 10;
    return whole * 1000 + frac;
}

HistoryRankTally::HistoryRankTally(PracticeMode mode, std::string_view shownTime)
    : m_modeBytes(toCp932(modeName(mode))),
      m_modeChars(codePoints(modeName(mode))),
      m_time(shownThousandths(shownTime)) {}

void HistoryRankTally::add(std::string_view timeText) {
    ++m_entries;
    const std::int64_t v = shownThousandths(timeText);
    if (v < 0) return;
    if (v < m_time) ++m_faster;
    if (v == m_time) m_equal = true;
}

namespace {

// Whether the first 21 bytes are ASCII, in three overlapping words: this
// runs for every line of ten years of history.
bool asciiHead(std::string_view l) {
    std::uint64_t a, b, c;
    std::memcpy(&a, l.data(), 8);
    std::memcpy(&b, l.data() + 8, 8);
    std::memcpy(&c, l.data() + 13, 8);
    return ((a | b | c) & 0x8080808080808080u) == 0;
}

}  // namespace

void HistoryRankTally::addLine(std::string_view l) {
    // Columns are characters; the start of a line written by the program
    // is ASCII, so they are bytes up to the mode name.
    if (l.size() >= 21 && asciiHead(l)) {
        if (l.size() >= 29 && m_modeBytes.size() == 8 && std::memcmp(l.data() + 21, m_modeBytes.data(), 8) == 0)
            add(l.size() > 31 ? l.substr(31, 7) : "");
        return;
    }
    const std::u32string chars = codePoints(fromCp932(l));
    if (chars.size() < 25 || chars.substr(21, 4) != m_modeChars) return;
    std::string time;
    for (std::size_t i = 27; i < std::min<std::size_t>(chars.size(), 34); ++i)
        time += chars[i] < 0x80 ? static_cast<char>(chars[i]) : '?';
    add(time);
}

void HistoryRankTally::addFile(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        addLine(l);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

HistoryRank HistoryRankTally::result() const {
    HistoryRank r;
    r.entries = m_entries;
    if (m_entries > kHistoryRankLimit) {
        r.overflow = true;
        return r;
    }
    r.rank = m_equal ? m_faster + 1 : m_faster;
    return r;
}

namespace {

bool endsWithNoCase(std::string_view text, std::string_view lowerTail) {
    const std::string_view tail = text.substr(text.size() - lowerTail.size());
    return std::equal(tail.begin(), tail.end(), lowerTail.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

}  // namespace

HistoryRank RankInHistory(const std::filesystem::path& dataFolder, PracticeMode mode, std::string_view shownTime) {
    HistoryRankTally tally(mode, shownTime);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(historyFolder(dataFolder), ec), end; !ec && it != end;
         it.increment(ec)) {
        // The name's end straight from the path: ten years of day files are
        // thousands of names, and a path's parts cost allocations each.
        const std::string_view name = it->path().native();
        if (name.size() < 5 || !endsWithNoCase(name, "t.txt")) continue;
        // Pipes and folders named like a day file are passed over, never waited on.
        FileRead read;
        const std::string bytes = readFileChecked(it->path(), read, kHistoryRankReadLimit);
        if (read.state == ReadState::Whole) tally.addFile(bytes);
    }
    return tally.result();
}

}  // namespace kf
