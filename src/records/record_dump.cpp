/*
 * Turns the bytes of a record file into a readable listing or into CSV text. dumpRecordFile takes
 * the kind from the file name and checks it against the byte layout with looksLikeRecordFile. When
 * that fails it falls back to recordKindFromShape, which tries each kind in a fixed order. The
 * chosen dump function then parses the bytes with the record parsers and renders them.
 * ShapeScanner only moves a position over length-prefixed texts and fixed-size blocks, noting
 * whether a text was too long or the bytes ran out; the scan functions use it to walk one layout
 * each. The helpers number, seconds, printable and csvField shape single values for the two output
 * forms.
 */
#include "records/record_dump.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/format.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/top_table.h"

namespace kf {
namespace {

// Lowers ASCII letters only. Every other byte, including each byte of a UTF-8 sequence, passes
// unchanged, so sameNoCase ignores case only for ASCII letters.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Walks the layout of a record file without decoding it.
class ShapeScanner {
public:
    // The scanner keeps a view, not a copy, so the bytes must outlive it; scanning starts at
    // offset 0 with both flags clear.
    explicit ShapeScanner(std::string_view bytes) : m_bytes(bytes) {}
    // Reads a 2-byte length in host byte order and skips that many bytes of text. For example,
    // bytes 05 00 followed by five characters, read on a little-endian machine, give a length of 5
    // and move the position from 0 to 7.
    bool text(std::size_t maxLength) {
        if (m_pos + 2 > m_bytes.size()) return fail();
        std::uint16_t len = 0;
        std::memcpy(&len, m_bytes.data() + m_pos, 2);
        // A length over the limit sets the bad flag rather than the short flag, so a text that is
        // too long rejects the file even when short files are allowed; the position does not move.
        if (len > maxLength) return m_bad = true, false;
        m_pos += 2;
        if (m_pos + len > m_bytes.size()) return fail();
        m_pos += len;
        return true;
    }
    // Skips a fixed-size block. Running past the end only marks the data as short, which a named
    // file may be.
    bool skip(std::size_t n) {
        if (m_pos + n > m_bytes.size()) return fail();
        m_pos += n;
        return true;
    }
    bool bad() const { return m_bad; }
    bool shortData() const { return m_short; }
    std::size_t consumed() const { return m_pos; }

private:
    // Shared by text and skip for running out of bytes; the position stays where the failing read
    // began.
    bool fail() {
        m_short = true;
        return false;
    }
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_bad = false;
    bool m_short = false;
};

// Each slot is a text of at most 64 bytes, 4 bytes, another text of at most 64, 24 bytes and a
// text of at most 32. The scan stops at the first failure, and the scanner's flags tell whether
// the cause was a bad length or missing bytes.
bool scanTopTable(ShapeScanner& s) {
    for (int i = 0; i < kTopTableSlots; ++i) {
        if (!(s.text(64) && s.skip(4) && s.text(64) && s.skip(24) && s.text(32))) return false;
    }
    return true;
}

// Each record starts with kDrillLength texts of at most 2 bytes each, one per character, followed
// by fixed blocks and two texts.
bool scanDetails(ShapeScanner& s) {
    for (int i = 0; i < kDetailRecords; ++i) {
        for (int c = 0; c < kDrillLength; ++c)
            if (!s.text(2)) return false;
        if (!(s.skip(1600 + 4 + 1) && s.text(64) && s.skip(20) && s.text(32) && s.skip(360))) return false;
    }
    return true;
}

// Each day is a text of at most 32 bytes followed by a 40-byte block.
bool scanPastLog(ShapeScanner& s) {
    for (int i = 0; i < kPastDays; ++i)
        if (!(s.text(32) && s.skip(40))) return false;
    return true;
}

// Shortest decimal form of a Single with up to seven significant digits.
std::string number(float v) {
    // NaN and the infinities are named here, so to_chars only ever formats finite values.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    char buf[64];
    // As "%.7g" would write it, with a point whatever the user's locale.
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7).ptr;
    std::string s(buf, end);
    // Trailing zeros after a point are dropped, and then the point itself if nothing follows it; a
    // form with an exponent is left untouched. For example, 0.1f widens to 0.1000000014…, which at
    // seven significant digits comes out as "0.1".
    if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Used only for the readable listing, with three decimals; the CSV output writes times with number
// instead.
std::string seconds(float v) { return formatNumber(v, "#0.000"); }

// Texts from the file go to a terminal: control characters (an escape
// sequence in a name) are shown as "?".
std::string printable(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// One CSV field: quoted when it holds a separator, a quote or a line end. A
// name that would start a spreadsheet formula is kept as text.
std::string csvField(std::string_view text, bool freeText = false) {
    std::string s(text);
    // The apostrophe is added before the quoting test, so "=1,2" becomes "'=1,2" and is then
    // quoted as a whole.
    if (freeText && !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@')) s.insert(0, "'");
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        // Inner quotes are doubled: the text a"b,c is written as "a""b,c".
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Fields must already be escaped. Each row ends in CRLF.
void csvRow(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const auto& f : fields) {
        if (!first) out += ',';
        out += f;
        first = false;
    }
    out += "\r\n";
}

// Writes kListPlaces values, each through number, separated by single spaces.
std::string joinList(const PlaceList& l) {
    std::string s;
    for (int k = 0; k < kListPlaces; ++k) {
        if (k) s += ' ';
        s += number(l[k]);
    }
    return s;
}

std::string dumpTopTable(std::string_view bytes, bool csv) {
    // prepareEmptyValues runs before any entry is read, so the test against kEmptyEntryTime below
    // sees the prepared values.
    TopTable t = parseTopTable(bytes);
    prepareEmptyValues(t);
    std::string out;
    if (csv)
        csvRow(out, {"順位", "名前", "タイム", "ラップ1", "ラップ2", "ラップ3", "ラップ4", "ラップ5", "ミス", "日付"});
    else
        out += "順位  タイム    ラップ1 ラップ2 ラップ3 ラップ4 ラップ5 ミス 日付        名前\n";
    // The shown place: tied times share the first place of the tie, and the next time takes its
    // own index. Times 30.1, 30.1 and 31.0 show as 1, 1, 3.
    int shown = 0;
    for (int i = 0; i < kRankedEntries; ++i) {
        const TopRecord& e = t[i];
        // Empty entries are skipped, but they still count for the place numbers of the entries
        // after them.
        if (e.time == kEmptyEntryTime) continue;
        if (i == 0 || t[i - 1].time != e.time) shown = i + 1;
        if (csv) {
            csvRow(out, {std::to_string(shown), csvField(e.name, true), number(e.time), number(e.laps[0]),
                         number(e.laps[1]), number(e.laps[2]), number(e.laps[3]), number(e.laps[4]),
                         std::to_string(e.misses), csvField(e.date)});
        } else {
            // Fixed columns built with alignRight: place 4 characters, time 9, each lap 8 and
            // misses 5, followed by the date and the name.
            std::string line = alignRight(std::to_string(shown), 4) + alignRight(seconds(e.time), 9);
            for (float lap : e.laps) line += alignRight(seconds(lap), 8);
            line += alignRight(std::to_string(e.misses), 5) + "  " + printable(e.date);
            // The date is padded to 10 by its byte count, which lines names up for ASCII dates.
            line += std::string(e.date.size() < 10 ? 10 - e.date.size() : 0, ' ') + "  " + printable(e.name) + "\n";
            out += line;
        }
    }
    // CSV holds only the ranked rows; the table's state values appear only in the readable form.
    if (csv) return out;
    // shown is still 0 only when every ranked entry was empty.
    if (shown == 0) out += "（記録なし）\n";
    const TopRecord& ms = t.modeState();
    out += "\n完走回数: " + std::to_string(t.runCounter()) + "\n";
    out += "最後に入力した名前: " + printable(ms.name) + "\n";
    // The mode-state record's first two lap values are printed as numbers, without seconds
    // formatting.
    out += "目標値: " + number(ms.laps[0]) + "  目標の種類: " + number(ms.laps[1]) + "\n";
    out += "最高速リスト: " + joinList(t.topSpeedList()) + "\n";
    out += "最低速リスト: " + joinList(t.slowSpeedList()) + "\n";
    out += "初打鍵リスト: " + joinList(t.firstKeyList()) + "\n";
    out += "ベストラップ: " + joinList(t.bestLaps()) + "\n";
    // The first three lap values of LastPlacesSlot are printed, separated by spaces.
    const TopRecord& last = t[LastPlacesSlot];
    out += "前回の順位（最高速・最低速・初打鍵）: " + number(last.laps[0]) + " " + number(last.laps[1]) + " " +
           number(last.laps[2]) + "\n";
    const auto& use = t[KeyUseSlot].laps;
    // The line appears only when at least one of the five values is non-zero; an all-zero array
    // compares equal to the value-initialised one.
    if (use != std::array<float, 5>{})
        out += "キーの使い分け: " + number(use[0]) + " " + number(use[1]) + " " + number(use[2]) + " " +
               number(use[3]) + " " + number(use[4]) + "\n";
    return out;
}

const char* detailRecordName(int i) {
    static const char* names[kDetailRecords] = {"最新",     "2回前",           "3回前",           "4回前", "5回前",
                                                "6回前",    "7回前",           "8回前",           "9回前", "10回前",
                                                "最高記録", "1-2ミス最高記録", "ノーミス最高記録"};
    // i must lie in 0 to kDetailRecords − 1; there is no range check.
    return names[i];
}

// The readable form gives one block per non-empty record. The CSV form gives one row per character
// position, repeating the record's name, date, time and misses on each row.
std::string dumpDetails(std::string_view bytes, bool csv) {
    DetailRecords recs = parseDetails(bytes);
    std::string out;
    if (csv) csvRow(out, {"記録", "日付", "タイム", "ミス", "位置", "文字", "間隔", "ミス時間"});
    bool any = false;
    for (int r = 0; r < kDetailRecords; ++r) {
        const DetailRecord& d = recs[r];
        if (d.isEmpty()) continue;
        any = true;
        if (csv) {
            for (int i = 0; i < kDrillLength; ++i) {
                // In CSV a cell holding "&&" is written as "&" and "＿" as a space; the readable
                // form maps only "&&".
                const std::string cell = d.chars[i] == "&&" ? "&" : d.chars[i] == "＿" ? " " : d.chars[i];
                csvRow(out, {csvField(detailRecordName(r)), csvField(d.date), number(d.time), std::to_string(d.misses),
                             std::to_string(i + 1), csvField(cell), number(d.intervals[i]), number(d.missTimes[i])});
            }
            continue;
        }
        out += std::string("[") + detailRecordName(r) + "] " + printable(d.date) + "  タイム " + seconds(d.time) +
               "  ミス " + std::to_string(d.misses) + "\n  ラップ";
        for (float lap : d.laps) out += " " + seconds(lap);
        out += "\n  文字 ";
        for (const auto& c : d.chars) out += c == "&&" ? std::string("&") : printable(c);
        out += "\n";
    }
    // With CSV the header row alone stands for an empty file.
    if (!csv && !any) out += "（記録なし）\n";
    return out;
}

std::string dumpPastLog(std::string_view bytes, bool csv) {
    PastLog log = parsePastLog(bytes);
    // The order of these names follows the order of d.modes in each day, and both forms write
    // their columns in this order.
    static const char* modes[4] = {"大小のみ", "大小混在", "すべて", "数字"};
    std::string out;
    if (csv) {
        std::string header = "日付";
        // Three CSV columns for each mode: best, the new-best flag and the run count.
        for (const char* m : modes) header += std::string(",") + m + " ベスト," + m + " 新記録," + m + " 回数";
        out += header + "\r\n";
    } else {
        out += "日付      ";
        for (const char* m : modes) out += std::string("  ") + m + "(ベスト/回数)";
        out += "\n";
    }
    for (int i = 0; i < kPastDays; ++i) {
        const PastDay& d = log[i];
        // Days with an empty date are skipped in both forms.
        if (d.date.empty()) continue;
        const bool totals = i == kPastTotalsRecord;
        // The totals record's date is wrapped into the label text; every label then goes through
        // printable, CSV included.
        const std::string label = printable(totals ? "以前の" + d.date + "日" : d.date);
        if (csv) {
            out += csvField(label);
            for (const auto& m : d.modes)
                out += "," + number(m.best) + "," + (m.newBest ? "1" : "0") + "," + std::to_string(m.runs);
            out += "\r\n";
        } else {
            out += label + std::string(label.size() < 10 ? 10 - label.size() : 0, ' ');
            for (const auto& m : d.modes) {
                std::string cell = (m.best > 0 ? seconds(m.best) : std::string("-")) + (m.newBest ? "*" : "") + "/" +
                                   std::to_string(m.runs);
                out += alignRight(cell, 18);
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace

// Drops everything up to the last slash or backslash, then compares the rest, ignoring ASCII case,
// with fixed name lists. The first list that matches decides the kind.
std::optional<RecordFileKind> recordKindFromName(std::string_view fileName) {
    auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    for (const char* n : {"TimeLorS.log", "TimeLandS.log", "TimeAll.log", "TimeNum.log"})
        if (sameNoCase(fileName, n)) return RecordFileKind::TopTable;
    for (const char* n : {"DtldLorS.log", "DtldLanS.log", "DtldAll.log", "DtldNum.log", "DetailLorS.kfn",
                          "DetailLandS.kfn", "DetailALL.kfn", "DetailNum.kfn"})
        if (sameNoCase(fileName, n)) return RecordFileKind::Details;
    if (sameNoCase(fileName, kPastLogFileName)) return RecordFileKind::PastLog;
    return std::nullopt;
}

// A text over its length limit always rejects the bytes. A scan that ran out of bytes passes only
// when allowShort is set. A complete scan passes when what is left over is no larger than what was
// read: with 1000 bytes read, a file of 1800 passes and one of 2100 does not.
bool looksLikeRecordFile(RecordFileKind kind, std::string_view bytes, bool allowShort) {
    ShapeScanner s(bytes);
    bool complete = false;
    switch (kind) {
    case RecordFileKind::TopTable: complete = scanTopTable(s); break;
    case RecordFileKind::Details: complete = scanDetails(s); break;
    case RecordFileKind::PastLog: complete = scanPastLog(s); break;
    }
    if (s.bad()) return false;
    if (!complete) return allowShort && s.shortData();
    // Files are rewritten from the first byte without being shortened, so a
    // little may lie after the last record; not more than the records take.
    return bytes.size() - s.consumed() <= s.consumed();
}

// Kinds are tried in the order Details, PastLog, TopTable, and the first whose layout fits the
// whole content wins. Short data is never allowed here.
std::optional<RecordFileKind> recordKindFromShape(std::string_view bytes) {
    for (auto kind : {RecordFileKind::Details, RecordFileKind::PastLog, RecordFileKind::TopTable})
        if (looksLikeRecordFile(kind, bytes, false)) return kind;
    return std::nullopt;
}

RecordDump dumpRecordFile(std::string_view fileName, std::string_view bytes, bool csv) {
    RecordDump d;
    std::optional<RecordFileKind> kind = recordKindFromName(fileName);
    // A name-matched kind that does not fit the bytes is dropped, so the shape search below still
    // gets a chance to identify a renamed file of another kind.
    if (kind && !looksLikeRecordFile(*kind, bytes, true)) kind.reset();
    if (!kind) kind = recordKindFromShape(bytes);
    if (!kind) {
        d.error = "上位記録・詳細記録・KFPast.Log のいずれの形式でもありません";
        return d;
    }
    switch (*kind) {
    case RecordFileKind::TopTable: d.output = dumpTopTable(bytes, csv); break;
    case RecordFileKind::Details: d.output = dumpDetails(bytes, csv); break;
    case RecordFileKind::PastLog: d.output = dumpPastLog(bytes, csv); break;
    }
    // ok is set only after a kind was found and rendered; an error return leaves output empty.
    d.ok = true;
    return d;
}

}  // namespace kf
