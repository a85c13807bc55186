/*
 * Tests practice drills. NewDrill fills kDrillLength cells by re-seeding DrillRandom with the time
 * of day plus the cell index, so a drill is predictable from its time, and cell 0 may be redrawn
 * from the time plus 200. characterSet rebuilds each mode's allowed cells here, so the tests can
 * check membership, frequencies and the StatisticsSlot numbering against it.
 */
#include "practice/drill.h"
#include "practice/mode_cases.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace kf {
namespace {

// Turns each character into a one-character cell string.
std::set<std::string> cellsOf(std::string_view chars) {
    std::set<std::string> set;
    for (char c : chars) set.insert(std::string(1, c));
    return set;
}

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kSmall = "abcdefghijklmnopqrstuvwxyz";
const std::string kDigits = "0123456789";

// Every mode also allows ＿, the space cell. In AllKeys, the range 33 to 126 covers the printable
// ASCII characters other than space, with & kept as the two-character cell &&.
std::set<std::string> characterSet(PracticeMode mode, LetterCase letterCase) {
    std::set<std::string> set;
    switch (mode) {
    case PracticeMode::LettersOnly: set = cellsOf((letterCase == LetterCase::Small ? kSmall : kCapitals) + ",."); break;
    case PracticeMode::MixedCase: set = cellsOf(kCapitals + kSmall + ",."); break;
    case PracticeMode::AllKeys:
        for (int c = 33; c <= 126; ++c) set.insert(c == '&' ? std::string("&&") : std::string(1, static_cast<char>(c)));
        break;
    case PracticeMode::Digits: set = cellsOf(kDigits); break;
    }
    set.insert("＿");
    return set;
}

using test::kModeCases;
using test::ModeCase;

// Many drills at different times of day: every cell is from the mode's set and
// cell 0 follows the first-cell rule.
TEST(NewDrill, CellsComeFromTheModesSetAndCellZeroFollowsItsRule) {
    for (const ModeCase& mc : kModeCases) {
        const auto allowed = characterSet(mc.mode, mc.letterCase);
        bool allKeysStartedOnSpace = false;
        // 600 drills spaced 0.731 s apart sample many seeds. Cell 0 must never be ＿ in Digits, nor
        // ＿, comma or period in the letter modes. AllKeys must start on ＿ at least once, which
        // shows it has no such rule.
        for (int k = 0; k < 600; ++k) {
            const double seconds = 30000.0 + k * 0.731;
            const Drill drill = NewDrill(mc.mode, mc.letterCase, seconds);
            for (const std::string& cell : drill)
                ASSERT_TRUE(allowed.count(cell)) << "mode " << modeNumber(mc.mode) << " cell " << cell;
            const std::string& first = drill[0];
            switch (mc.mode) {
            case PracticeMode::LettersOnly:
            case PracticeMode::MixedCase: ASSERT_TRUE(first != "＿" && first != "," && first != ".") << first; break;
            case PracticeMode::Digits: ASSERT_NE(first, "＿"); break;
            case PracticeMode::AllKeys: allKeysStartedOnSpace |= first == "＿"; break;
            }
        }
        if (mc.mode == PracticeMode::AllKeys) {
            EXPECT_TRUE(allKeysStartedOnSpace) << "the all-keys mode has no first-cell rule";
        }
    }
}

// Cell i is drawn right after re-seeding with time + i, so a drill drawn one
// second later is the same drill moved by one cell.
TEST(NewDrill, EachCellIsSeededWithTheTimeOfDayPlusItsIndex) {
    for (const ModeCase& mc : kModeCases) {
        const Drill now = NewDrill(mc.mode, mc.letterCase, 45678.25);
        const Drill later = NewDrill(mc.mode, mc.letterCase, 45679.25);
        // Cell 0 is left out because it may be replaced, and the last cell of later has no
        // counterpart in now.
        for (int i = 1; i < kDrillLength - 1; ++i)
            ASSERT_EQ(later[i], now[i + 1]) << "mode " << modeNumber(mc.mode) << " cell " << i;
        EXPECT_EQ(NewDrill(mc.mode, mc.letterCase, 45678.25), now);
        // A hundredth of a second changes the seeds, so the fractional part of the time must
        // count.
        EXPECT_NE(NewDrill(mc.mode, mc.letterCase, 45678.26), now);
    }
}

TEST(NewDrill, ReadsTheTimeOfDayFromTheClock) {
    // The clock shows 7:08:09.123, which is 25689.123 seconds into the day, so NewDrill with the
    // clock must equal NewDrill with that number.
    FakeClock clock(5000, {{2020, 5, 6}, 7, 8, 9, 123});
    EXPECT_EQ(NewDrill(PracticeMode::AllKeys, LetterCase::Capitals, clock),
              NewDrill(PracticeMode::AllKeys, LetterCase::Capitals, 7 * 3600 + 8 * 60 + 9.123));
}

// The replacement of cell 0 is drawn after re-seeding with time + 200, so it
// is the same draw as any drill's replaced cell with the same seed.
TEST(NewDrill, ReplacedFirstCellComesFromTheSeedTimePlus200) {
    // In Digits, a raw ＿ in cell 0 is replaced. The loop looks for times where cell 1 of the drill
    // at t − 1, which shares seed t, is ＿. It then checks that the replacement is the digit
    // floor(next() × 10) drawn from seed t + 200. At least six such times must turn up, and the
    // search stops after 20.
    int replaced = 0;
    for (int k = 0; k < 3000 && replaced < 20; ++k) {
        const double t = 1000.0 + k;
        // Raw cell 0 of the drill at t is cell 1 of the drill at t − 1.
        const Drill before = NewDrill(PracticeMode::Digits, LetterCase::Capitals, t - 1);
        if (before[1] != "＿") continue;
        ++replaced;
        DrillRandom random(t + 200);
        const int digit = static_cast<int>(random.next() * 10);
        EXPECT_EQ(NewDrill(PracticeMode::Digits, LetterCase::Capitals, t)[0], std::to_string(digit));
    }
    EXPECT_GT(replaced, 5);
}

// Frequencies over many cells follow the drawing rules.
TEST(NewDrill, DrawingRulesGiveTheStatedFrequencies) {
    struct Expect {
        PracticeMode mode;
        std::string cell;
        double probability;
    };
    const Expect expects[] = {
        {PracticeMode::LettersOnly, "Q", 1.0 / 29}, {PracticeMode::LettersOnly, "＿", 1.0 / 29},
        {PracticeMode::MixedCase, "Q", 1.0 / 130},  {PracticeMode::MixedCase, "q", 4.0 / 145},
        {PracticeMode::MixedCase, "＿", 4.0 / 145}, {PracticeMode::AllKeys, "＿", 0.06},
        {PracticeMode::AllKeys, "&&", 0.01},        {PracticeMode::AllKeys, "`", 0.01},
        {PracticeMode::Digits, "7", 1.0 / 11},      {PracticeMode::Digits, "＿", 1.0 / 11},
    };
    std::map<PracticeMode, std::map<std::string, int>> counts;
    const int drills = 1000;
    for (PracticeMode mode : kAllModes)
        for (int k = 0; k < drills; ++k) {
            const Drill drill = NewDrill(mode, LetterCase::Capitals, 100.0 + k * 200.0);
            // Cell 0 is left out of the counts because its first-cell rule skews it.
            for (int i = 1; i < kDrillLength; ++i) ++counts[mode][drill[i]];
        }
    const double cells = drills * (kDrillLength - 1.0);
    for (const Expect& e : expects) {
        const double seen = counts[e.mode][e.cell] / cells;
        // The tolerance is 15% of the expected share plus 0.0005 for sampling noise.
        EXPECT_NEAR(seen, e.probability, 0.15 * e.probability + 0.0005)
            << "mode " << modeNumber(e.mode) << " cell " << e.cell;
    }
    int capitals = 0;
    for (char c : kCapitals) capitals += counts[PracticeMode::MixedCase][std::string(1, c)];
    EXPECT_NEAR(capitals / cells, 0.2, 0.01);
    // A lone & must never appear, only its && form.
    EXPECT_EQ(counts[PracticeMode::AllKeys]["&"], 0);
}

// The letter modes and Digits share slots 26 to 28 for comma, period and ＿. MixedCase gives slots
// only to capitals, whatever the letter case. AllKeys numbers its 29 symbols in ASCII order from !
// at 0 to ~ at 28, skipping comma, period and |, so - is 11 and / is 12.
TEST(StatisticsSlot, SlotsOfEveryMode) {
    struct Case {
        PracticeMode mode;
        LetterCase letterCase;
        const char* cell;
        std::optional<int> slot;
    };
    const auto L = PracticeMode::LettersOnly, M = PracticeMode::MixedCase, A = PracticeMode::AllKeys,
               D = PracticeMode::Digits;
    const auto cap = LetterCase::Capitals, small = LetterCase::Small;
    const std::optional<int> none;
    const Case cases[] = {
        {L, cap, "A", 0},      {L, cap, "Z", 25},    {L, cap, "a", none}, {L, small, "a", 0},  {L, small, "z", 25},
        {L, small, "A", none}, {L, cap, ",", 26},    {L, small, ".", 27}, {L, cap, "＿", 28},  {L, cap, "1", none},
        {L, cap, "", none},    {L, cap, "AB", none}, {M, cap, "A", 0},    {M, small, "Z", 25}, {M, cap, "a", none},
        {M, cap, ",", 26},     {M, cap, ".", 27},    {M, cap, "＿", 28},  {A, cap, "!", 0},    {A, cap, "\"", 1},
        {A, cap, "#", 2},      {A, cap, "&&", 5},    {A, cap, "'", 6},    {A, cap, "+", 10},   {A, cap, "-", 11},
        {A, cap, "/", 12},     {A, cap, ":", 13},    {A, cap, "@", 19},   {A, cap, "[", 20},   {A, cap, "`", 25},
        {A, cap, "{", 26},     {A, cap, "}", 27},    {A, cap, "~", 28},   {A, cap, "|", none}, {A, cap, ",", none},
        {A, cap, ".", none},   {A, cap, "＿", none}, {A, cap, "A", none}, {A, cap, "a", none}, {A, cap, "5", none},
        {A, cap, "&", none},   {D, cap, "0", 0},     {D, cap, "9", 9},    {D, cap, "＿", 28},  {D, cap, "A", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatisticsSlot(c.mode, c.letterCase, c.cell), c.slot)
            << "mode " << modeNumber(c.mode) << " cell " << c.cell;
}

// Every character of a mode's set that has a slot has its own.
TEST(StatisticsSlot, NoTwoCharactersShareASlot) {
    for (const ModeCase& mc : kModeCases) {
        std::map<int, std::string> owner;
        for (const std::string& cell : characterSet(mc.mode, mc.letterCase))
            if (auto slot = StatisticsSlot(mc.mode, mc.letterCase, cell)) {
                ASSERT_GE(*slot, 0);
                ASSERT_LT(*slot, kStatisticsSlots);
                EXPECT_TRUE(owner.emplace(*slot, cell).second)
                    << "slot " << *slot << " of " << cell << " and " << owner[*slot];
            }
    }
}

}  // namespace
}  // namespace kf
