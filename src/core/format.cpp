/*
 * Turns numbers into the text a mask asks for, and rounds values to what that text shows.
 * parseMask counts the mask's digits. roundedDigits takes the shortest decimal text of the value
 * and rounds it half away from zero as a string, and formatAny trims and pads that to the mask.
 * roundShownAs reads the same digits back as a number, so a shown figure and a computed one agree.
 * roundToWhole alone rounds halves to even and clamps to the 64-bit range.
 */
#include "core/format.h"

#include <cmath>
#include <charconv>
#include <limits>

#include "core/cp932.h"

namespace kf {
namespace {

struct Mask {
    int minIntDigits = 0;
    int requiredDecimals = 0;
    int optionalDecimals = 0;
};

// A '0' before the dot raises the minimum integer digits and after it the required decimals; '#'
// counts only after the dot, so "##0.000" gives 1, 3 and 0. Any other character is skipped.
Mask parseMask(std::string_view mask) {
    Mask m;
    bool fraction = false;
    for (char c : mask) {
        if (c == '.') {
            fraction = true;
        } else if (c == '0') {
            (fraction ? m.requiredDecimals : m.minIntDigits)++;
        } else if (c == '#' && fraction) {
            m.optionalDecimals++;
        }
    }
    return m;
}

// Digits of |value| rounded half away from zero at `decimals`, taken from the
// shortest decimal text that reads back as the same value: a time stored as
// 2.675 (a Single just below it in binary) is 2.675 to the user and shows 2.68.
template <typename T>
void roundedDigits(T magnitude, int decimals, std::string& intDigits, std::string& fracDigits) {
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    // If to_chars fails, the text is empty and the value reads as 0.
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    auto dot = s.find('.');
    intDigits = s.substr(0, dot);
    if (intDigits.empty()) intDigits = "0";
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // Rounding looks only at the first dropped digit of the shortest text: 2.675 at 2 decimals
    // keeps "67", sees '5' and carries to "268".
    bool roundUp = frac.size() > static_cast<std::size_t>(decimals) && frac[decimals] >= '5';
    frac.resize(static_cast<std::size_t>(decimals), '0');
    std::string all = intDigits + frac;
    if (roundUp) {
        // The carry runs over integer and fraction digits together: 9.995 at 2 decimals turns
        // "999" into "000" and then "1000", giving 10.00.
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0)
            all[i]++;
        else
            all.insert(all.begin(), '1');
    }
    intDigits = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    fracDigits = all.substr(all.size() - static_cast<std::size_t>(decimals));
}

template <typename T>
std::string formatAny(T value, std::string_view mask) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    const Mask m = parseMask(mask);
    const int decimals = m.requiredDecimals + m.optionalDecimals;
    std::string intDigits, fracDigits;
    roundedDigits(std::fabs(value), decimals, intDigits, fracDigits);

    // Leading zeros go, then the mask's required integer digits come back: 0.5 with "#.0" shows
    // ".5", and with "0.0" it shows "0.5".
    std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    if (intDigits.size() < static_cast<std::size_t>(m.minIntDigits))
        intDigits.insert(0, static_cast<std::size_t>(m.minIntDigits) - intDigits.size(), '0');
    // Decimals past the required ones are dropped while they are zero: with "0.0##", 1.5 comes
    // from "500" and shows "1.5", and 1.25 shows "1.25".
    while (fracDigits.size() > static_cast<std::size_t>(m.requiredDecimals) && fracDigits.back() == '0')
        fracDigits.pop_back();

    // A negative value that rounds to nothing gets no sign: -0.001 with "0.00" shows "0.00", not
    // "-0.00".
    bool isZero =
        intDigits.find_first_not_of('0') == std::string::npos && fracDigits.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !isZero) out += '-';
    out += intDigits;
    if (!fracDigits.empty()) {
        out += '.';
        out += fracDigits;
    }
    return out;
}

}  // namespace

std::string formatNumber(double value, std::string_view mask) { return formatAny(value, mask); }
std::string formatNumber(float value, std::string_view mask) { return formatAny(value, mask); }
std::string formatNumber(long long value, std::string_view mask) { return formatAny(static_cast<double>(value), mask); }

std::string alignRight(std::string_view text, std::size_t width) {
    std::size_t len = utf8Length(text);
    std::string out;
    if (len < width) out.assign(width - len, ' ');
    out.append(text);
    return out;
}

std::string formatText(std::string_view text, std::string_view atMask) { return alignRight(text, atMask.size()); }

// nearbyint follows the current rounding mode, so in the default mode 2.5 gives 2 and 3.5 gives 4.
// The bounds are checked first because casting an out-of-range double to an integer is undefined.
std::int64_t roundToWhole(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double hi = 9.2233720368547748e18;  // first double above int64 max
    if (value <= lo) return std::numeric_limits<std::int64_t>::min();
    if (value >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::nearbyint(value));  // default mode: to even
}

namespace {
template <typename R, typename T>
R roundShownAs(T value, int decimals) {
    // NaN and infinities come back unchanged. Other values go through the same digit rounding as
    // formatNumber, are read back with from_chars, and then get their sign again.
    if (!std::isfinite(value)) return value;
    std::string intDigits, fracDigits;
    roundedDigits(std::fabs(value), decimals, intDigits, fracDigits);
    const std::string text = intDigits + "." + fracDigits;
    R r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);  // never the user's locale
    return value < 0 ? -r : r;
}
}  // namespace

double roundShown(double value, int decimals) { return roundShownAs<double>(value, decimals); }
float roundShown(float value, int decimals) { return roundShownAs<float>(value, decimals); }
// shownValue(0.1f, 3) reads "0.100" as a double, giving 0.1 rather than the float widened as it is
// stored.
double shownValue(float value, int decimals) { return roundShownAs<double>(value, decimals); }

}  // namespace kf
