/*
 * Turns stored numbers into the texts and levels that record listings show. isShowable guards
 * every use of formatNumber, so values that are not finite, are negative, or are 1e9 or more show
 * as an empty text. The levelOfShown overloads format a value with the mask, read it back with
 * readShown, and grade the figure as read back, converted to a Single, so the level matches the
 * digits on screen. tieNumbers gives equal keys in adjacent places a shared number.
 */
#include "records/record_text.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "practice/grading.h"

namespace kf {

bool isShowable(double value) { return std::isfinite(value) && value >= 0.0 && value < 1.0e9; }

std::string shownNumber(double value, std::string_view mask) {
    return isShowable(value) ? formatNumber(value, mask) : std::string();
}

std::string shownNumber(float value, std::string_view mask) {
    return isShowable(value) ? formatNumber(value, mask) : std::string();
}

ShownLevel levelOf(PracticeMode mode, double seconds) {
    // A value that is not finite is graded as 1e9, the same time levelOfShown uses for anything it
    // cannot show.
    const LevelGrade g = GradeTime(mode, std::isfinite(seconds) ? seconds : 1.0e9);
    return {std::string(g.code), std::string(g.font)};
}

bool readShown(std::string_view text, double* value) {
    if (text.empty()) return false;
    // from_chars ignores the locale, and the check on ptr rejects trailing characters, so "12.5s"
    // gives false.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

ShownLevel levelOfShown(PracticeMode mode, double seconds, std::string_view mask) {
    double back = 0.0;
    if (!isShowable(seconds) || !readShown(formatNumber(seconds, mask), &back)) return levelOf(mode, 1.0e9);
    // Read back as a Single, as the level of a stored time is taken.
    return levelOf(mode, static_cast<float>(back));
}

ShownLevel levelOfShown(PracticeMode mode, float seconds, std::string_view mask) {
    double back = 0.0;
    if (!isShowable(seconds) || !readShown(formatNumber(seconds, mask), &back)) return levelOf(mode, 1.0e9);
    return levelOf(mode, static_cast<float>(back));
}

std::vector<std::string> tieNumbers(const std::vector<std::string>& keys) {
    std::vector<std::string> numbers(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys "a", "a", "", "", "b" give 1, 1, 3, 4, 5, because empty keys never tie.
        if (i > 0 && !keys[i].empty() && keys[i] == keys[i - 1])
            numbers[i] = numbers[i - 1];
        else
            numbers[i] = std::to_string(i + 1);
    }
    return numbers;
}

}  // namespace kf
