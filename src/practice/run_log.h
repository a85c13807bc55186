#pragma once
// The keystroke log of the run in progress; reset by PrepareIdle.
#include <array>
#include <cstdint>

#include "practice/modes.h"

namespace kf {

struct RunLog {
    Drill drill;
    int position = 0;                                      // cells typed correctly; the current cell
    std::uint32_t readyTime = 0;                           // clock at READY
    std::uint32_t goTime = 0;                              // clock at the GO tick
    float goWallTime = 0.0f;                               // seconds since midnight at GO
    std::array<std::uint32_t, kDrillLength + 1> okTime{};  // [0] at GO, [k] at the k-th correct key
    std::array<bool, kDrillLength> missed{};
    std::array<std::uint32_t, kDrillLength> missTime{};
    std::array<std::uint32_t, 5> lapMark{};  // [0] goTime; [1..4] at positions 40, 80, 120, 160
    bool backSpacePending = false;
    float elapsed = 0.0f;
    // Digits mode: correct keys by main row, keypad, space bar, Enter, plus key.
    std::array<std::int32_t, 5> keyUse{};
};

}  // namespace kf
