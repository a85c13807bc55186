#pragma once
// Texts shared by the screens and the report that list records: shown
// numbers, levels of shown numbers, tie numbers and the record screens'
// mode colours.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour.h"
#include "practice/modes.h"

namespace kf {

// A level code with the font it is shown in.
struct ShownLevel {
    std::string code;
    std::string font;
    friend bool operator==(const ShownLevel&, const ShownLevel&) = default;
};

// A stored number that can be shown: finite and not negative (damaged bytes
// otherwise, which show as a blank rather than "nan").
bool isShowable(double value);
// formatNumber, or "" for a value that is not showable.
// Singles from the files are shown in their own precision (2.675f is 2.675).
std::string shownNumber(double value, std::string_view mask);
std::string shownNumber(float value, std::string_view mask);
// Level of `seconds` in the mode ("-" for what cannot be graded).
ShownLevel levelOf(PracticeMode mode, double seconds);
// Level of the value as shown with `mask` and read back: a time just below a
// bound that shows rounded up gets the level of the shown figure.
ShownLevel levelOfShown(PracticeMode mode, double seconds, std::string_view mask);
ShownLevel levelOfShown(PracticeMode mode, float seconds, std::string_view mask);
// Reads a shown number back ("C" locale); nothing for a text that is none.
bool readShown(std::string_view text, double* value);

// Tie numbers of a column: place 0 shows 1; place i shows the number of place
// i − 1 when its key is not empty and equals the key of place i − 1,
// otherwise i + 1.
std::vector<std::string> tieNumbers(const std::vector<std::string>& keys);

}  // namespace kf
