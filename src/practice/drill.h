#pragma once
// Drawing a drill and the per-character statistics slot of a drill cell.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/clock.h"
#include "practice/modes.h"

namespace kf {

// A uniform source in [0, 1) that is re-seeded from a number. Equal seeds give
// equal sequences, which is what the drill's re-seeding points rely on.
class DrillRandom {
public:
    explicit DrillRandom(double seed = 0.0) { reseed(seed); }
    void reseed(double seed);
    double next();  // uniform in [0, 1)

private:
    std::uint64_t m_state = 0;
};

// The 200 cells of a run for the mode and letter case (LetterCase matters only
// in the letters-only mode). Cell i is drawn right after re-seeding with the
// time of day in seconds + i; the first-cell rule re-seeds with + 200.
Drill NewDrill(PracticeMode mode, LetterCase letterCase, const Clock& clock);
// Same from a given time of day (seconds since midnight).
Drill NewDrill(PracticeMode mode, LetterCase letterCase, double secondsSinceMidnight);

constexpr int kStatisticsSlots = 29;  // 0 … 28; slot 29 of stored records stays zero

// Slot 0 … 28 of a cell text in the mode, or nothing when the mode does not count it.
std::optional<int> StatisticsSlot(PracticeMode mode, LetterCase letterCase, std::string_view cell);

}  // namespace kf
