/*
 * Reads fixed-column history text without ever failing on odd input. textValue takes the leading
 * number of a field. utf8Mid and cp932Mid cut characters by position through one template, mid,
 * which is given a step function that returns the byte length of the character at an offset.
 * splitLines cuts a file into lines as views into the caller's bytes. withoutBlanks drops ASCII
 * and ideographic spaces.
 */
#include "analysis/text_columns.h"

#include <charconv>

namespace kf {

// For example " -12.5x" skips the blank, takes the sign, stops at 'x' and gives −12.5. A lone "-"
// or "." has no digit and gives 0.
double textValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool point = false, digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit) return 0.0;
    std::string_view number = text.substr(start, i - start);
    bool negative = false;
    // std::from_chars does not accept a leading '+', so both signs are stripped here and the minus
    // is put back after parsing.
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    // Digits only: from_chars cannot meet "inf" or "nan" here; a value past
    // the double range reports out of range and stays 0.
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

namespace {

// A continuation byte or an invalid lead byte counts as one byte, so every walk always moves
// forward.
std::size_t utf8CharLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte offset of character `index` (0-based), or the size when the text ends first.
template <typename Step>
std::size_t offsetOf(std::string_view s, std::size_t index, Step step) {
    // A step may run past the end when the last multi-byte character is cut short, so the offset
    // is clamped to the size.
    std::size_t at = 0;
    for (std::size_t n = 0; n < index && at < s.size(); ++n) at += step(s, at);
    return at < s.size() ? at : s.size();
}

template <typename Step>
std::string_view mid(std::string_view s, std::size_t pos, std::size_t width, Step step) {
    // pos is 1-based, so 0 selects nothing. For example mid("abcdef", 2, 3) starts at offset 1,
    // ends at 4 and gives "bcd".
    if (pos == 0 || width == 0) return {};
    const std::size_t from = offsetOf(s, pos - 1, step);
    std::size_t to = from;
    for (std::size_t n = 0; n < width && to < s.size(); ++n) to += step(s, to);
    if (to > s.size()) to = s.size();
    return s.substr(from, to - from);
}

std::size_t utf8Step(std::string_view s, std::size_t at) { return utf8CharLength(static_cast<unsigned char>(s[at])); }
std::size_t cp932Step(std::string_view s, std::size_t at) {
    // A lead byte in the last position has no trail byte and counts as one byte.
    return isCp932Lead(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

}  // namespace

std::string utf8Mid(std::string_view utf8, std::size_t pos, std::size_t width) {
    return std::string(mid(utf8, pos, width, utf8Step));
}

// The result is a view into the caller's bytes and is only valid while those bytes live, unlike
// utf8Mid, which copies.
std::string_view cp932Mid(std::string_view cp932, std::size_t pos, std::size_t width) {
    return mid(cp932, pos, width, cp932Step);
}

// For example "a\r\nb\n\nc" gives "a", "b", "" and "c", while "a\n" gives just "a".
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF ends a single line, not two.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// Only ' ' and U+3000 are dropped; tabs and other bytes stay.
std::string withoutBlanks(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == ' ') {
            ++i;
        } else if (utf8.substr(i, 3) == "\xE3\x80\x80") {  // U+3000
            i += 3;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

}  // namespace kf
