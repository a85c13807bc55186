#pragma once
// Reading the fixed-column history lines and the numbers in them. The lines
// may have been edited by hand: every helper takes what is there and never
// fails.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kf {

// The number at the start of a text, as the history readers take it: leading
// blanks skipped, an optional sign, digits with at most one point; anything
// else ends the number. No number gives 0; never NaN or infinite.
double textValue(std::string_view text);

// Characters `pos` (1-based) … pos + width − 1 of a text; shorter or empty
// when the text ends first.
std::string utf8Mid(std::string_view utf8, std::size_t pos, std::size_t width);
// The same on code page 932 bytes, counting a double-byte character as one.
std::string_view cp932Mid(std::string_view cp932, std::size_t pos, std::size_t width);

// Lines of a text file: CR LF, LF or CR end a line; a last line without an
// end counts, the empty rest after the last end does not.
std::vector<std::string_view> splitLines(std::string_view bytes);

// The text without its blanks (ASCII and ideographic).
std::string withoutBlanks(std::string_view utf8);

}  // namespace kf
