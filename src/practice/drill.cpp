/*
 * Builds a practice drill of kDrillLength cells from the time of day, and maps a typed cell to its
 * statistics slot. Each cell is drawn from a generator reseeded with the seconds plus the cell's
 * index. So a cell depends only on the seed and its place, not on how many draws earlier cells
 * used. The first cell is then redrawn from the seed plus 200 when it is a space or a stop.
 */
#include "practice/drill.h"

#include <bit>
#include <cmath>

namespace kf {

namespace {

std::uint64_t splitMix(std::uint64_t& state) {
    // Adds a fixed increment to the state and scrambles the sum, so each call both advances the
    // state and returns a fresh 64-bit value.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// floor(n·u) for a fresh draw u.
int draw(DrillRandom& random, int n) {
    // next() is below 1, so v is below n; the check keeps it in range regardless.
    const int v = static_cast<int>(std::floor(n * random.next()));
    return v < n ? v : n - 1;
}

std::string letter(int number, bool small) {  // number 1 … 26
    return std::string(1, static_cast<char>((small ? 96 : 64) + number));
}

std::string lettersOnlyCell(DrillRandom& random, bool small) {
    // There are 29 outcomes: 1–26 a letter, 27 a comma, 28 a period and 29 a space.
    const int v = draw(random, 29) + 1;
    if (v <= 26) return letter(v, small);
    if (v == 27) return ",";
    if (v == 28) return ".";
    return std::string(kSpaceCell);
}

std::string mixedCaseCell(DrillRandom& random) {
    const int c = draw(random, 10) + 1;
    // A c of 1 or 2 (two in ten) gives a capital from 1–26. Otherwise v runs 27–55: 27–52 are
    // small letters (70 + 27 is 'a'), 53 a comma, 54 a period and 55 a space.
    const int v = c > 2 ? draw(random, 29) + 27 : draw(random, 26) + 1;
    if (v <= 26) return std::string(1, static_cast<char>(64 + v));
    if (v <= 52) return std::string(1, static_cast<char>(70 + v));
    if (v == 53) return ",";
    if (v == 54) return ".";
    return std::string(kSpaceCell);
}

std::string allKeysCell(DrillRandom& random) {
    // Out of 100: 26 capitals, 26 small letters, 10 digits for 53–62, the marks 33–47, 58–64,
    // 91–96 and 123–126 (15, 7, 6 and 4 of them), and six spaces for 95–100.
    const int v = draw(random, 100) + 1;
    int code;
    if (v <= 26)
        code = 64 + v;
    else if (v <= 52)
        code = 70 + v;
    else if (v <= 62)
        code = v - 5;
    else if (v <= 77)
        code = v - 30;
    else if (v <= 84)
        code = v - 20;
    else if (v <= 90)
        code = v + 6;
    else if (v <= 94)
        code = v + 32;
    else
        return std::string(kSpaceCell);
    // '&' comes from v = 68 and is held as its own cell text.
    if (code == '&') return std::string(kAmpersandCell);
    return std::string(1, static_cast<char>(code));
}

std::string digitsCell(DrillRandom& random) {
    const int d = draw(random, 11);
    if (d == 10) return std::string(kSpaceCell);
    return std::string(1, static_cast<char>('0' + d));
}

bool isSpaceOrStop(const std::string& cell) { return cell == kSpaceCell || cell == "," || cell == "."; }

}  // namespace

void DrillRandom::reseed(double seed) {
    // Equal seeds, equal sequences; neighbouring seeds share nothing.
    m_state = std::bit_cast<std::uint64_t>(seed + 0.0);  // +0.0 folds -0.0 into 0.0
    // The first output is discarded, so the state has been mixed once before next() draws.
    splitMix(m_state);
}

// The top 53 bits scaled by 2^-53 give a double in [0, 1).
double DrillRandom::next() { return static_cast<double>(splitMix(m_state) >> 11) * 0x1.0p-53; }

Drill NewDrill(PracticeMode mode, LetterCase letterCase, const Clock& clock) {
    return NewDrill(mode, letterCase, clock.secondsSinceMidnight());
}

Drill NewDrill(PracticeMode mode, LetterCase letterCase, double secondsSinceMidnight) {
    const bool small = letterCase == LetterCase::Small;
    Drill drill;
    DrillRandom random;
    for (int i = 0; i < kDrillLength; ++i) {
        random.reseed(secondsSinceMidnight + i);
        switch (mode) {
        case PracticeMode::LettersOnly: drill[i] = lettersOnlyCell(random, small); break;
        case PracticeMode::MixedCase: drill[i] = mixedCaseCell(random); break;
        case PracticeMode::AllKeys: drill[i] = allKeysCell(random); break;
        case PracticeMode::Digits: drill[i] = digitsCell(random); break;
        }
    }

    // Nobody starts a run on the space bar or a stop.
    switch (mode) {
    case PracticeMode::LettersOnly:
        if (isSpaceOrStop(drill[0])) {
            random.reseed(secondsSinceMidnight + 200);
            drill[0] = letter(draw(random, 26) + 1, small);
        }
        break;
    case PracticeMode::MixedCase:
        if (isSpaceOrStop(drill[0])) {
            random.reseed(secondsSinceMidnight + 200);
            const int c = draw(random, 10) + 1;
            const int w = draw(random, 26) + 1;
            drill[0] = letter(w, c > 2);
        }
        break;
    case PracticeMode::Digits:
        if (drill[0] == kSpaceCell) {
            random.reseed(secondsSinceMidnight + 200);
            drill[0] = std::string(1, static_cast<char>('0' + draw(random, 10)));
        }
        break;
    case PracticeMode::AllKeys: break;
    }
    return drill;
}

std::optional<int> StatisticsSlot(PracticeMode mode, LetterCase letterCase, std::string_view cell) {
    if (cell == kSpaceCell) return mode == PracticeMode::AllKeys ? std::nullopt : std::optional<int>(28);
    if (mode == PracticeMode::AllKeys) {
        if (cell == kAmpersandCell) return 5;
        if (cell.size() != 1) return std::nullopt;
        const int c = static_cast<unsigned char>(cell[0]);
        if (c == '{') return 26;
        if (c == '}') return 27;
        if (c == '~') return 28;
        if (c == '&' || c == ',' || c == '.')  // "&" is held as "&&"; "," and "." have no slot here
            return std::nullopt;
        // Slots follow the order of the marks 33–96, skipping comma and period. '!' is 0 and '&'
        // is 5, matching kAmpersandCell; '-' is 11, '/' 12, ':' 13, '@' 19, '[' 20 and '`' 25.
        int slot = 0;
        for (int code = 33; code <= 96; ++code) {
            const bool punctuation = code <= 47 || (code >= 58 && code <= 64) || code >= 91;
            if (!punctuation || code == ',' || code == '.') continue;
            if (code == c) return slot;
            ++slot;
        }
        return std::nullopt;
    }
    if (cell.size() != 1) return std::nullopt;
    const char c = cell[0];
    if (mode == PracticeMode::Digits) {
        if (c >= '0' && c <= '9') return c - '0';
        return std::nullopt;
    }
    // In the letter modes, letters take slots 0–25, comma 26, period 27 and space 28.
    if (c == ',') return 26;
    if (c == '.') return 27;
    // Only LettersOnly with small letters counts a–z. MixedCase counts capitals alone, so a small
    // letter there has no slot.
    const bool countsSmall = mode == PracticeMode::LettersOnly && letterCase == LetterCase::Small;
    const char first = countsSmall ? 'a' : 'A';
    if (c >= first && c < first + 26) return c - first;
    return std::nullopt;
}

}  // namespace kf
