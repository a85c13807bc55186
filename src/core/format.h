#pragma once
// Number masks and rounding shared by every screen, report and file line.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace kf {

// Formats a number by a mask such as "0", "00", "#0", "#0.0", "##0.000",
// "#.000", "0.00": "0" is a required digit, "#" an optional one; the value is
// taken to the shown decimals with halves rounded away from zero. The value is
// read as the shortest decimal that stands for it in its own precision, so a
// Single of 2.675 is 2.675 (not 2.67499995…) and shows "2.68" with "0.00".
// NaN shows "NaN", infinities "Inf"/"-Inf".
std::string formatNumber(double value, std::string_view mask);
std::string formatNumber(float value, std::string_view mask);
std::string formatNumber(long long value, std::string_view mask);
template <std::integral T>
std::string formatNumber(T value, std::string_view mask) {
    return formatNumber(static_cast<long long>(value), mask);
}

// The "@@@" masks: right-aligns text in width characters, padding with blanks
// on the left and never cutting.
std::string alignRight(std::string_view text, std::size_t width);
// Same, with the width given as the mask itself ("@@@@" → 4).
std::string formatText(std::string_view text, std::string_view atMask);

// Conversion of a computed value to a whole number: halves go to the even
// neighbour. Values outside the 64-bit range are clamped; NaN gives 0.
std::int64_t roundToWhole(double value);

// value rounded to the given decimals, halves away from zero: the value of
// formatNumber's text, read back without the user's locale. A Single is taken
// in its own precision, as formatNumber takes it.
double roundShown(double value, int decimals);
float roundShown(float value, int decimals);
// The text of a Single read back as a Double, for figures computed further.
double shownValue(float value, int decimals);

}  // namespace kf
