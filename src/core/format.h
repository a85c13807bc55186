#pragma once
// Number masks and rounding shared by every screen, report and file line.
#include <cstdint>
#include <string>
#include <string_view>

namespace kf {

// Formats a number by a mask such as "0", "00", "#0", "#0.0", "##0.000",
// "#.000", "0.00": "0" is a required digit, "#" an optional one; the value is
// taken to the shown decimals with halves rounded away from zero, using the
// exact binary value (a Single 12.345f is 12.3449997… and shows "12.345" only
// if it is at or above the half). NaN shows "NaN", infinities "Inf"/"-Inf".
std::string formatNumber(double value, std::string_view mask);

// The "@@@" masks: right-aligns text in width characters, padding with blanks
// on the left and never cutting.
std::string alignRight(std::string_view text, std::size_t width);
// Same, with the width given as the mask itself ("@@@@" → 4).
std::string formatText(std::string_view text, std::string_view atMask);

// Conversion of a computed value to a whole number: halves go to the even
// neighbour. Values outside the 64-bit range are clamped; NaN gives 0.
std::int64_t roundToWhole(double value);

// value rounded to the given decimals, halves away from zero (the shown value).
double roundShown(double value, int decimals);

}  // namespace kf
