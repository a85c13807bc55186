/*
 * Reads the ranking file's bytes into participant lists and ranks them around the user.
 * parseRankingFile picks UTF-8 or code page 932 for the text. It splits the text into lines with
 * LineReader and each line into fields with nextField through parseParticipant. It records in
 * RankingFile what had to be skipped, which rankingFileNotice turns into text. rankOverall and
 * rankMode pass their own comparisons to placeMarkers, which inserts the reachable and current
 * marker rows and assigns shared ranks. speedSpread and deviationValue give a mode list's speed
 * spread and a time's deviation value from it.
 */
#include "ranking/ranking_list.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "core/cp932.h"

namespace kf::national {

namespace {

// Takes each sequence's length from its lead byte and checks that the bytes after it are
// continuation bytes; 0xC0 and 0xC1 are refused as two-byte leads. *multibyte tells whether any
// sequence longer than one byte was seen, which decides the encoding in parseRankingFile.
bool isValidUtf8(std::string_view s, bool* multibyte) {
    *multibyte = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || (len == 2 && c < 0xC2) || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        if (len > 1) *multibyte = true;
        i += len;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// std::from_chars refuses a leading '+', so it is dropped first; trailing text after the number,
// infinity and NaN give nothing, e.g. " 12.5 " gives 12.5 but "12.5s" gives nothing.
std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The first `count` characters of a UTF-8 text.
std::string leadingCharacters(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    // Each step takes one lead byte and then the continuation bytes (10xxxxxx) after it, so a
    // multibyte character counts once; a text shorter than count is returned whole.
    for (std::size_t n = 0; n < count && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(s.substr(0, i));
}

class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    // Returns the next line without its LF or a trailing CR; the position moves past the LF, so
    // text ending in a newline yields no empty last line.
    bool next(std::string_view* line) {
        if (m_pos >= m_text.size()) return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        std::string_view l = m_text.substr(m_pos, end - m_pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        m_pos = end + 1;
        *line = l;
        return true;
    }
    // Skips blank lines; false at the end.
    bool nextFilled(std::string_view* line) {
        while (next(line))
            if (!trimmed(*line).empty()) return true;
        return false;
    }
    // Looks ahead at the next non-blank line and restores the position, so that line is read again
    // by the next call.
    bool peekFilled(std::string_view* line) {
        const std::size_t keep = m_pos;
        const bool got = nextFilled(line);
        m_pos = keep;
        return got;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool isSeparator(std::string_view line) { return line.substr(0, 2) == "--"; }

// The field at *pos up to the next comma outside quotes; *pos moves past that
// comma, or beyond the end when the field was the last one. A field that
// starts with a quote runs to its closing quote, "" standing for one quote.
std::string nextField(std::string_view line, std::size_t* pos) {
    std::size_t i = *pos;
    std::string field;
    // Example: the field "x,""y"""z,w (quoted x, comma, doubled quotes around y, then z after the
    // closing quote) gives x,"y"z and leaves *pos just after the comma before w.
    if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size()) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i++];
        }
        // Text between the closing quote and the comma stays with the field.
        const std::size_t comma = line.find(',', i);
        field += line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        *pos = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
        return field;
    }
    const std::size_t comma = line.find(',', i);
    *pos = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    return std::string(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
}

}  // namespace

// Example: "Ann,12345,A1,x" gives name Ann, value 12345 and level "A1,x"; a line of just "Ann" has
// neither value nor level, so the value reads as no number.
Participant parseParticipant(std::string_view line, bool modeSection) {
    Participant p;
    std::size_t pos = 0;
    p.name = nextField(line, &pos);
    if (pos <= line.size()) {
        p.value = nextField(line, &pos);
        if (pos <= line.size()) {
            // The level is the rest of the line; a quoted one loses its quotes.
            std::size_t levelPos = pos;
            const std::string level = nextField(line, &levelPos);
            // When the third field is the line's last, its unquoted text is kept; otherwise the
            // raw rest of the line is, quotes and commas included.
            p.level = levelPos > line.size() ? level : std::string(line.substr(pos));
        }
    }
    const auto n = parseNumber(p.value);
    p.readable = n.has_value();
    // In a mode section an unreadable, non-positive or too large time becomes 999 with hasTime
    // false; an unreadable overall line gets 0 points but is dropped anyway because readable is
    // false.
    if (modeSection) {
        p.hasTime = n && *n > 0.0 && *n < 999.0;
        p.number = p.hasTime ? *n : 999.0;
    } else {
        p.number = n ? *n : 0.0;
    }
    return p;
}

RankingFile parseRankingFile(std::string_view bytes) {
    RankingFile file;
    // A byte order mark means UTF-8 outright; otherwise the text counts as UTF-8 only if it
    // decodes as such and holds at least one multibyte sequence, so pure ASCII goes the code page
    // 932 way.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        file.readAsUtf8 = true;
    } else {
        bool multibyte = false;
        file.readAsUtf8 = isValidUtf8(bytes, &multibyte) && multibyte;
    }
    auto decode = [&](std::string_view raw) { return file.readAsUtf8 ? std::string(raw) : fromCp932(raw); };

    LineReader in(bytes);
    std::string_view line;
    if (!in.next(&line)) return file;
    // The header's first 8 decoded characters are the date; a file without any line returns empty
    // lists.
    file.date = leadingCharacters(decode(line), 8);

    // A line whose number cannot be read is left out but still counts as a
    // line of its section, so the sections stay n lines long.
    auto take = [&](std::vector<Participant>& list, std::string_view raw, bool modeSection) {
        Participant p = parseParticipant(decode(raw), modeSection);
        if (p.readable)
            list.push_back(std::move(p));
        else
            ++file.unreadableLines;
    };
    bool separatorSeen = false;
    std::size_t n = 0;  // participant lines of the overall section
    while (in.nextFilled(&line)) {
        if (isSeparator(line)) {
            separatorSeen = true;
            break;
        }
        // After kMaxParticipants lines the rest of the overall section is skipped; n stays at the
        // maximum, and each mode section is then read up to its separator instead of stopping
        // after n lines.
        if (n < static_cast<std::size_t>(kMaxParticipants)) {
            take(file.overall, line, false);
            ++n;
        } else {
            file.cutAtMaximum = true;  // only the separator is looked for now
        }
    }
    // Without a separator there are no mode sections, and all four mode lists stay empty.
    if (!separatorSeen) return file;

    for (auto& section : file.modes) {
        std::size_t read = 0;
        bool ended = false;
        while (in.nextFilled(&line)) {
            if (isSeparator(line)) {
                ended = true;
                break;
            }
            // A mode section normally ends after n lines, counting unreadable ones, even without a
            // separator. A separator right after them is consumed so it does not close the next
            // section as empty. After a cut, the section runs to its separator and only its first
            // n lines are taken.
            if (read < n) take(section, line, true);
            ++read;
            if (read == n && !file.cutAtMaximum) {
                if (in.peekFilled(&line) && isSeparator(line)) in.nextFilled(&line);
                ended = true;
                break;
            }
        }
        if (read < n) file.modeSectionShort = true;
        // Running out of input leaves this and all later sections as they are, the later ones
        // empty.
        if (!ended) break;
    }
    return file;
}

// Each flag adds its own line, joined with "\n": the cut at 5000 participants, a short mode
// section, and the count of unreadable lines.
std::string rankingFileNotice(const RankingFile& file) {
    std::string notice;
    auto add = [&](const std::string& line) { notice += (notice.empty() ? "" : "\n") + line; };
    if (file.cutAtMaximum) add("参加者が5000名を超えているため、先頭の5000名だけを表示します。");
    if (file.modeSectionShort) add("ランキングファイルの一部が欠けているため、表示できる分だけを表示します。");
    if (file.unreadableLines > 0)
        add("点数やタイムを読み取れない行が" + std::to_string(file.unreadableLines) +
            "行あったため、その行を除いて表示します。");
    return notice;
}

namespace {

// Before each participant the reachable test runs, then the current test, so when both first
// succeed at the same participant the reachable row comes first. A marker's rank is one more than
// the number of participants above it. A participant shares the previous rank only when its value
// text equals the previous one's, so "200" and "200.0" are not ties. Example: points 300, 200,
// 200, 100 with current 250 give rows 300 (1), current (2), 200 (2), 200 (2), 100 (4). A test
// never met puts its marker at the end.
template <class Beats>
RankedList placeMarkers(const std::vector<Participant>& participants, Beats beatsReachable, Beats beatsCurrent) {
    RankedList list;
    list.rows.reserve(participants.size() + 2);
    int above = 0;
    int lastRank = 0;
    const Participant* previous = nullptr;
    auto marker = [&](RowKind kind) {
        (kind == RowKind::Reachable ? list.reachableRow : list.currentRow) = static_cast<int>(list.rows.size());
        list.rows.push_back({kind, -1, above + 1});
    };
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const Participant& p = participants[i];
        if (list.reachableRow < 0 && beatsReachable(p)) marker(RowKind::Reachable);
        if (list.currentRow < 0 && beatsCurrent(p)) marker(RowKind::Current);
        const int rank = previous && previous->value == p.value ? lastRank : above + 1;
        list.rows.push_back({RowKind::Participant, static_cast<int>(i), rank});
        ++above;
        lastRank = rank;
        previous = &p;
    }
    if (list.reachableRow < 0) marker(RowKind::Reachable);
    if (list.currentRow < 0) marker(RowKind::Current);
    return list;
}

}  // namespace

// Higher points rank first, so each marker goes before the first participant with equal or fewer
// points.
RankedList rankOverall(const std::vector<Participant>& participants, double reachablePoints, double currentPoints) {
    using F = std::function<bool(const Participant&)>;
    return placeMarkers<F>(
        participants, [&](const Participant& p) { return reachablePoints >= p.number; },
        [&](const Participant& p) { return currentPoints >= p.number; });
}

// Lower times rank first; the 0.0001 s allowance lets a float time that equals a written time
// count as a tie. A user's time of 999 thus goes before the first participant whose time was set
// to 999.
RankedList rankMode(const std::vector<Participant>& participants, float reachableTime, float currentTime) {
    using F = std::function<bool(const Participant&)>;
    return placeMarkers<F>(
        participants, [&](const Participant& p) { return double(reachableTime) <= p.number + 0.0001; },
        [&](const Participant& p) { return double(currentTime) <= p.number + 0.0001; });
}

// Speed is 12000 divided by the time, and the deviation divides by the count, not count − 1.
// Example: times 60 and 120 give speeds 200 and 100, mean 150, deviation 50; with no timed
// participant everything stays 0.
SpeedSpread speedSpread(const std::vector<Participant>& participants) {
    SpeedSpread s;
    double sum = 0.0;
    for (const Participant& p : participants)
        if (p.hasTime) {
            sum += 12000.0 / p.number;
            ++s.count;
        }
    if (s.count == 0) return s;
    s.mean = sum / s.count;
    double squares = 0.0;
    for (const Participant& p : participants)
        if (p.hasTime) {
            const double d = 12000.0 / p.number - s.mean;
            squares += d * d;
        }
    s.deviation = std::sqrt(squares / s.count);
    return s;
}

// With the spread of times 60 and 120 (mean 150, deviation 50), a time of 60 s gives 50 + 10 ×
// (200 − 150) ÷ 50 = 60.
std::optional<float> deviationValue(const SpeedSpread& spread, double seconds) {
    // Speeds that differ only by rounding noise do not spread either.
    if (!(seconds > 0.0 && seconds < 999.0) || spread.count == 0 || !(spread.deviation > 1e-9)) return std::nullopt;
    return static_cast<float>(50.0 + 10.0 * (12000.0 / seconds - spread.mean) / spread.deviation);
}

}  // namespace kf::national
