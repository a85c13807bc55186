/*
 * Maps a drill cell to one of 52 guide keys and the Shift key it needs. Keys 0 … 47 form four
 * rows, followed by left Shift, right Shift, space bar and BackSpace. Each key also gets a
 * caption, a background colour and a rectangle in twips for the chosen screen size. KeyGuideLights
 * keeps one lit flag per key: RefreshGuide and refresh clear every flag before lighting the
 * current cell, while LightMiss and lightMiss only add BackSpace or the cell's key to what is
 * already lit. The window reads the flags back through isLit and litKeys.
 */
#include "practice/key_guide.h"

namespace kf {
namespace {

// Key index is the row start plus the letter's position in the row: "Q" 13, "P" 22; "A" 25, "L"
// 33; "Z" 37, "M" 43.
constexpr std::string_view kUpperRow = "QWERTYUIOP";  // keys 13 …
constexpr std::string_view kHomeRow = "ASDFGHJKL";    // keys 25 …
constexpr std::string_view kLowerRow = "ZXCVBNM";     // keys 37 …

int letterKey(char upper) {
    if (auto p = kUpperRow.find(upper); p != std::string_view::npos) return 13 + static_cast<int>(p);
    if (auto p = kHomeRow.find(upper); p != std::string_view::npos) return 25 + static_cast<int>(p);
    if (auto p = kLowerRow.find(upper); p != std::string_view::npos) return 37 + static_cast<int>(p);
    // Not reached for A … Z, since the three rows hold all 26 letters.
    return kNoKey;
}

// Capitals take the Shift key of the other hand.
bool typedWithLeftHand(char upper) { return std::string_view("ABCDEFGQRSTVWXZ").find(upper) != std::string_view::npos; }

struct SymbolKey {
    char c;
    int key;
    int shift;
};
// Each symbol gives its key index and the Shift it needs, kNoKey when unshifted; "=" shares key 10
// with "-" and adds the left Shift.
constexpr SymbolKey kSymbols[] = {
    {'!', 0, kRightShiftKey}, {'"', 1, kRightShiftKey}, {'#', 2, kRightShiftKey}, {'$', 3, kRightShiftKey},
    {'%', 4, kRightShiftKey}, {'&', 5, kLeftShiftKey},  {'\'', 6, kLeftShiftKey}, {'(', 7, kLeftShiftKey},
    {')', 8, kLeftShiftKey},  {'-', 10, kNoKey},        {'^', 11, kNoKey},        {'\\', 12, kNoKey},
    {'=', 10, kLeftShiftKey}, {'|', 12, kLeftShiftKey}, {'@', 23, kNoKey},        {'[', 24, kNoKey},
    {'{', 24, kLeftShiftKey}, {';', 34, kNoKey},        {':', 35, kNoKey},        {']', 36, kNoKey},
    {'+', 34, kLeftShiftKey}, {'*', 35, kLeftShiftKey}, {'}', 36, kLeftShiftKey}, {',', 44, kNoKey},
    {'.', 45, kNoKey},        {'/', 46, kNoKey},        {'<', 44, kLeftShiftKey}, {'>', 45, kLeftShiftKey},
    {'?', 46, kLeftShiftKey}, {'_', 47, kLeftShiftKey},
};

}  // namespace

GuideKey KeyGuide(std::string_view cell, KeyboardKind kind) {
    // The space cell is a multi-byte UTF-8 text, so it has to be matched before the one-character
    // check below.
    if (cell == "＿") return {kSpaceBarKey, kNoKey};
    // The ampersand cell is stored doubled, so it is collapsed before the size check; "&" then
    // finds key 5 with the left Shift in kSymbols.
    if (cell == "&&") cell = "&";
    // Any other multi-character or empty text gives kNoKey for both key and Shift.
    if (cell.size() != 1) return {};
    const char c = cell[0];
    // A capital takes the Shift on the other side from its letter group: "Q" gives key 13 with the
    // right Shift, "P" gives key 22 with the left Shift.
    if (c >= 'A' && c <= 'Z') return {letterKey(c), typedWithLeftHand(c) ? kRightShiftKey : kLeftShiftKey};
    if (c >= 'a' && c <= 'z') return {letterKey(static_cast<char>(c - 'a' + 'A')), kNoKey};
    if (c == '0') return {9, kNoKey};
    // "1" is key 0 … "9" key 8, and "0" is key 9 at the end of the row.
    if (c >= '1' && c <= '9') return {c - '1', kNoKey};
    // "~" and "`" swap places between the two keyboards.
    if (c == '~') return {kind == KeyboardKind::DosV ? 11 : 23, kLeftShiftKey};
    if (c == '`') return {kind == KeyboardKind::DosV ? 23 : 11, kLeftShiftKey};
    // A character that matches none of the branches and is not in the table gives {}.
    for (const auto& s : kSymbols)
        if (s.c == c) return {s.key, s.shift};
    return {};
}

std::string keyCaption(int key) {
    static const char* const kCaptions[kGuideKeyCount] = {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "^", "\\",  //
        "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "@", "[",        //
        "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", ":", "]",        //
        "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "",              //
        "",  "",  "",  "BS"};
    // Keys 47 to 50 have empty captions, and any index outside 0 … 51 also gives an empty string.
    if (key < 0 || key >= kGuideKeyCount) return {};
    return kCaptions[key];
}

std::optional<Bgr> keyColour(int key) {
    // Colours follow the keyboard columns. "1", "Q", "A", "Z" (0, 13, 25, 37) share one colour.
    // Keys 3, 4 and 5, 6, with the keys below them, form two double-width groups. Everything from
    // "0", "P", ";" and "/" rightwards shares one colour.
    switch (key) {
    case 0:
    case 13:
    case 25:
    case 37: return 0xBAF0F3;
    case 1:
    case 14:
    case 26:
    case 38: return 0xA7F1C1;
    case 2:
    case 15:
    case 27:
    case 39: return 0xCDE191;
    case 3:
    case 4:
    case 16:
    case 17:
    case 28:
    case 29:
    case 40:
    case 41: return 0xD3BA89;
    case 5:
    case 6:
    case 18:
    case 19:
    case 30:
    case 31:
    case 42:
    case 43: return 0xF4AEDE;
    case 7:
    case 20:
    case 32:
    case 44: return 0x80C0FF;
    case 8:
    case 21:
    case 33:
    case 45: return 0xA7B6EF;
    case 9:
    case 10:
    case 11:
    case 12:
    case 22:
    case 23:
    case 24:
    case 34:
    case 35:
    case 36:
    case 46:
    case 47: return 0xCEADFC;
    case kBackSpaceKey: return colours::kWhite;
    // The two Shift keys, the space bar and any index outside 0 … 51 get no colour.
    default: return std::nullopt;
    }
}

GuideLayout KeyGuideLayout(ScreenSize size) {
    struct Geometry {
        double pitch, key, numberLeft, numberTop, upperLeft, upperTop, homeLeft, homeTop, lowerLeft, lowerTop;
        TwipsRect leftShift, rightShift, space, backSpace;
        double font, scale;
    };
    static const Geometry kDesign{300,
                                  255,
                                  240,
                                  120,
                                  360,
                                  420,
                                  480,
                                  720,
                                  600,
                                  1020,
                                  {120, 1020, 435, 255},
                                  {3900, 1020, 435, 255},
                                  {1800, 1320, 855, 255},
                                  {4140, 120, 360, 255},
                                  9,
                                  1.0};
    static const Geometry kLarge{345,
                                 285,
                                 270,
                                 135,
                                 405,
                                 480,
                                 555,
                                 825,
                                 690,
                                 1170,
                                 {135, 1170, 495, 285},
                                 {4485, 1170, 495, 285},
                                 {2055, 1515, 975, 285},
                                 {4755, 135, 405, 285},
                                 10,
                                 1.143};
    static const Geometry kSmall{285,
                                 240,
                                 225,
                                 105,
                                 330,
                                 390,
                                 450,
                                 675,
                                 555,
                                 960,
                                 {105, 960, 405, 240},
                                 {3690, 960, 405, 240},
                                 {1665, 1245, 795, 240},
                                 {3930, 105, 330, 240},
                                 8,
                                 0.94};
    // Only Large and Small have their own geometry; Largest and Medium both use the design
    // geometry.
    const Geometry& g = size == ScreenSize::Large ? kLarge : size == ScreenSize::Small ? kSmall : kDesign;

    GuideLayout layout;
    auto row = [&](int first, int last, double left, double top) {
        // Each key is a square of side g.key, placed g.pitch twips after the previous one; in the
        // design geometry key 1 sits at 240 + 300 = 540.
        for (int i = first; i <= last; ++i) layout.keys[i] = {left + g.pitch * (i - first), top, g.key, g.key};
    };
    // The rows hold 13, 12, 12 and 11 keys; key 47 ends the lower row.
    row(0, 12, g.numberLeft, g.numberTop);
    row(13, 24, g.upperLeft, g.upperTop);
    row(25, 36, g.homeLeft, g.homeTop);
    row(37, 47, g.lowerLeft, g.lowerTop);
    layout.keys[kLeftShiftKey] = g.leftShift;
    layout.keys[kRightShiftKey] = g.rightShift;
    layout.keys[kSpaceBarKey] = g.space;
    layout.keys[kBackSpaceKey] = g.backSpace;
    layout.fontSize = g.font;
    // The inner size scales with the geometry: 4635 × 1665 at scale 1.0, about 5298 × 1903 for
    // Large and 4357 × 1565 for Small.
    layout.innerWidth = 4635 * g.scale;
    layout.innerHeight = 1665 * g.scale;
    return layout;
}

void KeyGuideLights::light(PracticeMode mode, std::string_view cell, KeyboardKind keyboard) {
    const GuideKey k = KeyGuide(cell, keyboard);
    // A cell that maps to no key lights nothing.
    if (k.key != kNoKey) m_lit[k.key] = true;
    // The letters-only mode judges by key, so the Shift key does not matter there.
    if (k.shift != kNoKey && mode != PracticeMode::LettersOnly) m_lit[k.shift] = true;
}

void KeyGuideLights::refresh(PracticeMode mode, std::string_view cell, bool lightCurrent, KeyboardKind keyboard) {
    // Clearing first keeps the previous cell's key and Shift from staying lit.
    ResetGuide();
    if (lightCurrent) light(mode, cell, keyboard);
}

void KeyGuideLights::lightMiss(PracticeMode mode, std::string_view cell, bool lightBackSpace, bool lightKey,
                               KeyboardKind keyboard) {
    // Lights are added without clearing, so the key lit by the last refresh stays on.
    if (lightBackSpace) m_lit[kBackSpaceKey] = true;
    if (lightKey) light(mode, cell, keyboard);
}

namespace {
std::string_view cellAt(const Drill& drill, int position) {
    // Outside the drill the cell is empty, which KeyGuide maps to no key, so nothing gets lit for
    // it.
    return position >= 0 && position < kDrillLength ? std::string_view(drill[position]) : std::string_view();
}
}  // namespace

void KeyGuideLights::RefreshGuide(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options) {
    // Position 200, after the last key, counts as a complete run: the guide is cleared and nothing
    // is lit.
    const bool running = position >= 0 && position < kDrillLength;
    // With missed-only guiding the current key stays dark until a miss.
    refresh(mode, cellAt(drill, position), !options.missedOnly && running, options.keyboard);
}

void KeyGuideLights::LightMiss(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options) {
    // The cell's key is lit on a miss only with missed-only guiding, since otherwise the last
    // refresh already lit it.
    lightMiss(mode, cellAt(drill, position), options.backSpaceOnMiss, options.missedOnly, options.keyboard);
}

void KeyGuideLights::ResetGuide() { m_lit.fill(false); }

std::vector<int> KeyGuideLights::litKeys() const {
    std::vector<int> out;
    // Keys come out in ascending order.
    for (int i = 0; i < kGuideKeyCount; ++i)
        if (m_lit[i]) out.push_back(i);
    return out;
}

}  // namespace kf
