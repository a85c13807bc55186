#pragma once
// The four practice modes, the letter case of the letters-only mode and the drill.
#include <array>
#include <string>

namespace kf {

enum class PracticeMode { LettersOnly = 0, MixedCase = 2, AllKeys = 3, Digits = 4 };
enum class LetterCase { Capitals = 0, Small = 1 };

constexpr int kDrillLength = 200;
constexpr int kLapLength = 40;
constexpr int kLaps = 5;

// Cells in typing order: one printable ASCII character, "＿" for the space bar,
// or "&&" for the ampersand of the all-keys mode.
using Drill = std::array<std::string, kDrillLength>;

}  // namespace kf
