#pragma once
// Everything the record detail screen shows about one stored run, computed
// when it opens: ranks, loss, laps, the character grid, the ten-keystroke
// windows, stability, rank marks, fastest and slowest keystrokes, the past-10
// average and the sustained-pace projections.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/colour.h"
#include "practice/grading.h"
#include "practice/modes.h"
#include "records/detail_records.h"
#include "records/top_table.h"

namespace kf {

// Who asked for the screen; it decides the captions.
enum class DetailSource { AfterRun, Past10, BestRecord, FewMissBest, NoMissBest, External };

struct DetailCaptions {
    std::string window;
    std::string frame;  // Frame1(1)
};
// past10Index: the entry n = 0 … 9 of the past-10 screen.
DetailCaptions detailCaptions(PracticeMode mode, DetailSource source, int past10Index = 0);

constexpr Bgr kFastCellBack = 0xFEE3C7;
constexpr Bgr kSlowCellBack = 0xF0D8FE;
constexpr Bgr kBlueMark = 0xFF0000;
constexpr Bgr kFirstHalfColour = 0xFF8080;
constexpr Bgr kSecondHalfColour = 0xFF00FF;
constexpr Bgr kNoMissColour = 0x800000;
// Stand-ins for the system colours, resolved by the screen.
constexpr Bgr kButtonFace = 0xFF000001;
constexpr Bgr kButtonText = 0xFF000002;

struct DetailInput {
    PracticeMode mode = PracticeMode::LettersOnly;
    LetterCase letterCase = LetterCase::Capitals;
    const DetailRecords* records = nullptr;
    int slot = 0;
    const TopTable* table = nullptr;  // nullptr: an external file, no top-table figures
    int strokeFigure = 0;             // settings slot 6
};

struct KeystrokeCell {
    std::string text;
    std::string tooltip;
    Bgr ink = 0;
    Bgr back = kButtonFace;
    bool missed = false;  // miss time above 0
};

struct Mark {
    std::string text;
    Bgr colour = kButtonText;
};

struct ListedKeystroke {
    int index = -1;  // -1: none found
    std::string text;
    std::string timeText;  // " 0.123"
    Bgr ink = 0;
};

struct DetailFigures {
    bool failed = false;  // the failure check of the opening: nothing else is valid

    Bgr modeColour = 0;
    std::string speedCaption;           // Label40
    std::array<std::string, 3> legend;  // Label6, Label7, Label5

    std::array<std::int32_t, kDrillLength> cm{};  // cumulative milliseconds
    std::array<float, kDrillLength> cs{};         // cumulative seconds
    std::array<KeystrokeCell, kDrillLength> cells;

    std::string rank;  // lblJuni
    bool rankedInTable = false;
    std::string timeText, missText;
    std::array<std::string, kLaps> lapTexts;
    std::array<LevelGrade, kLaps> lapLevels{};
    LevelGrade grade{};
    std::string strokeValue, strokeUnit;  // empty: left as designed

    std::string lossText;    // Label15
    std::string noMissText;  // Label17 at opening

    float average = 0, topSpeed = 0, worstSpeed = 0, spread = 0;  // A, S_top, S_worst, D
    int topWindowStart = 0, worstWindowStart = 0;
    std::string averageText, topText, worstText;
    LevelGrade topLevel{}, worstLevel{};
    double averageFraction = 0;  // (A − S_worst) / D, where the marker sits on the scale

    std::array<std::string, 3> stability;  // ラップ, 高速側, 低速側

    std::array<Mark, kLaps> lapMarks;
    std::string topRank, worstRank, firstKeyRank;
    bool showFirstKeyTag = false;

    std::array<ListedKeystroke, 10> fastest, slowest;

    std::string pastTime, pastMisses, pastCaption;
    LevelGrade pastLevel{};
    bool pastShown = false;

    int k1 = 9, k2 = 100;
    std::string firstHalfText, secondHalfText;
};

DetailFigures computeDetailFigures(const DetailInput& input);

// The per-keystroke figure: secondsPerStroke → "0.150" / "秒/打 [F3]",
// otherwise strokes per second.
std::pair<std::string, std::string> strokeFigure(float time, bool secondsPerStroke);

}  // namespace kf
