#pragma once
// One entry of a mode's top table, and the figures of the run in progress
// (the engine fills laps 1–4 and misses; the end-of-run flow the rest).
#include <array>
#include <cstdint>
#include <string>

namespace kf {

struct TopRecord {
    std::string name;      // UTF-8 in memory, at most 15 bytes in code page 932
    float time = 0.0f;     // total seconds
    std::string reserved;  // always written empty, moves with the entry
    std::array<float, 5> laps{};
    std::int32_t misses = 0;
    std::string date;  // "yy.mm.dd", " *" appended with the BackSpace rule
    friend bool operator==(const TopRecord&, const TopRecord&) = default;
};

}  // namespace kf
