#pragma once
// Small stored runs and top tables for the record detail tests.
#include <numeric>

#include "records/detail_records.h"
#include "records/top_table.h"

namespace kf::test {

// A run of 200 "A" keystrokes, each `interval` seconds; laps and time follow.
inline DetailRecord uniformRun(float interval = 0.15f) {
    DetailRecord r;
    r.chars.fill("A");
    r.intervals.fill(interval);
    r.date = "13.10.26";
    return r;
}

// Time and laps from the intervals, as the run engine would have taken them.
inline void settle(DetailRecord& r) {
    float total = 0;
    for (int j = 0; j < kLaps; ++j) {
        float lap = 0;
        for (int i = j * kLapLength; i < (j + 1) * kLapLength; ++i) lap += r.intervals[i];
        r.laps[j] = lap;
        total += lap;
    }
    r.time = total;
}

// A run with a slow key every 7th keystroke, so windows differ.
inline DetailRecord variedRun() {
    DetailRecord r = uniformRun(0.15f);
    for (int i = 0; i < kDrillLength; i += 7) r.intervals[i] = 0.30f;
    r.intervals[120] = 0.9f;
    settle(r);
    return r;
}

// A table whose ranked entries are 20.0, 20.5, 21.0, … (count entries, then empty).
inline TopTable tableOf(int count, float first = 20.0f, float step = 0.5f) {
    TopTable t;
    for (int i = 0; i < kRankedEntries; ++i) t[i].time = i < count ? first + step * i : kEmptyEntryTime;
    PlaceList empty;
    empty.fill(kEmptyBestLap);
    t.setBestLaps(empty);
    empty.fill(kEmptyFirstKey);
    t.setFirstKeyList(empty);
    return t;
}

}  // namespace kf::test
