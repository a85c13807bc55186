#pragma once
// The four practice modes, the letter case of the letters-only mode and the drill.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kf {

enum class PracticeMode { LettersOnly = 0, MixedCase = 2, AllKeys = 3, Digits = 4 };
enum class LetterCase { Capitals = 0, Small = 1 };

constexpr int kDrillLength = 200;
constexpr int kLapLength = 40;
constexpr int kLaps = 5;

// Cells in typing order: one printable ASCII character, "＿" for the space bar,
// or "&&" for the ampersand of the all-keys mode.
using Drill = std::array<std::string, kDrillLength>;

inline constexpr std::string_view kSpaceCell = "＿";
inline constexpr std::string_view kAmpersandCell = "&&";

constexpr std::array<PracticeMode, 4> kAllModes = {PracticeMode::LettersOnly, PracticeMode::MixedCase,
                                                   PracticeMode::AllKeys, PracticeMode::Digits};

// Position in kAllModes (0 … 3): the order of files that hold all four modes.
constexpr int modeIndex(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return 0;
    case PracticeMode::MixedCase: return 1;
    case PracticeMode::AllKeys: return 2;
    case PracticeMode::Digits: return 3;
    }
    return 0;
}

// The number kept in StartMode.
constexpr int modeNumber(PracticeMode mode) { return static_cast<int>(mode); }

// Tag that forms the names of the mode's record files: "LorS", "LandS", "All", "Num".
constexpr std::string_view modeTag(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "LorS";
    case PracticeMode::MixedCase: return "LandS";
    case PracticeMode::AllKeys: return "All";
    case PracticeMode::Digits: return "Num";
    }
    return "LorS";
}

// Window caption of the practice screen (exact spacing matters).
constexpr std::string_view modeWindowCaption(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly:
        return letterCase == LetterCase::Small ? "キーフォルン   〔 小文字のみ 〕 "
                                               : "キーフォルン   〔 大文字のみ 〕 ";
    case PracticeMode::MixedCase: return "キーフォルン    〔 大文字小文字混在 〕  ";
    case PracticeMode::AllKeys: return "キーフォルン    〔 すべてのキー 〕 ";
    case PracticeMode::Digits: return "キーフォルン   〔 数字 〕 ";
    }
    return "";
}

// Caption of Label7, the mode label under the board.
constexpr std::string_view modeLabelCaption(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? "< 小文字のみ >" : "< 大文字のみ >";
    case PracticeMode::MixedCase: return "< 大文字小文字 >";
    case PracticeMode::AllKeys: return "< すべてのキー>";
    case PracticeMode::Digits: return "< 数字 >";
    }
    return "";
}

// Put in front of the target, top-15 and top-99 menu captions.
constexpr std::string_view modeMenuPrefix(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? "小文字のみ" : "大文字のみ";
    case PracticeMode::MixedCase: return "大小文字混在";
    case PracticeMode::AllKeys: return "すべてのキー";
    case PracticeMode::Digits: return "数字";
    }
    return "";
}

// Ink of the drill and the colour that hides it before GO (0xBBGGRR).
constexpr std::uint32_t modeColour(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? 0x61370A : 0x800000;
    case PracticeMode::MixedCase: return 0x4A4000;
    case PracticeMode::AllKeys: return 0x580122;
    case PracticeMode::Digits: return 0x000000;
    }
    return 0;
}

// A run is too slow when its elapsed time, or one of laps 1–4, is greater than these.
constexpr float runLimitSeconds(PracticeMode mode) {
    return mode == PracticeMode::MixedCase || mode == PracticeMode::AllKeys ? 480.0f : 300.0f;
}
constexpr float lapLimitSeconds(PracticeMode mode) {
    return mode == PracticeMode::MixedCase || mode == PracticeMode::AllKeys ? 98.0f : 80.0f;
}

// The two modes that judge the typed character rather than the key.
constexpr bool judgesByCharacter(PracticeMode mode) {
    return mode == PracticeMode::MixedCase || mode == PracticeMode::AllKeys;
}

}  // namespace kf
