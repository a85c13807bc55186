// TimeLorS.log and the other top tables: parsed, prepared, ranked into and
// shown by every view that reads a table; what is written back reads back
// to the same bytes.
#include <cstddef>
#include <cstdint>

#include "analysis/overall_points.h"
#include "check.h"
#include "ranking/ranking_points.h"
#include "records/top15_view.h"
#include "records/top99_report.h"
#include "records/top_table.h"

namespace {

// Unchanged to the bit: a NaN left where it was is the same value.
bool sameRecord(const kf::TopRecord& a, const kf::TopRecord& b) {
    using kf::fuzz::sameBits;
    return a.name == b.name && sameBits(a.time, b.time) && a.reserved == b.reserved && sameBits(a.laps, b.laps) &&
           a.misses == b.misses && a.date == b.date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const PracticeMode mode = kAllModes[fuzz::takeChoice(bytes) % 4];

    TopTable table = fuzz::parseAndReadBack(bytes, parseTopTable, formatTopTable);

    // A table that counts as possible is one the preparation leaves as it is
    // (but for the 0 of never-used entries): it is never rewritten unasked.
    const bool possible = topTablePossible(table);
    const TopTable read = table;
    prepareEmptyValues(table);
    if (possible) {
        for (int i = 0; i < kTopTableSlots; ++i)
            KF_FUZZ_CHECK(sameRecord(table[i], read[i]) || (i < kRankedEntries && read[i].time == 0.0f) ||
                          ((i == BestLapsSlot1 || i == BestLapsSlot2) && read[i].laps[0] == 0.0f));
    }
    for (int i = 0; i < kRankedEntries; ++i)
        KF_FUZZ_CHECK(table[i].time == kEmptyEntryTime || isPlausibleRunTime(table[i].time));

    for (bool speed : {false, true}) (void)top15Rows(mode, table, speed);
    for (TopList list : {TopList::Laps, TopList::TopSpeed, TopList::SlowSpeed, TopList::FirstKey}) {
        (void)listPlaces(mode, table, list, false);
        (void)listPlaces(mode, table, list, true);
        (void)newRunMarks(table, 0, list);
    }
    (void)possibleTime(mode, table);
    (void)top99ReportText(mode, LetterCase::Capitals, table);
    (void)bestOfTopTable(table);
    (void)national::currentTime(table[0]);
    (void)national::reachableTime(table[BestLapsSlot1]);

    TopRecord run;
    run.time = 31.25f;
    run.laps = {6.0f, 6.25f, 6.5f, 6.25f, 6.25f};
    run.misses = 1;
    run.date = "13.10.26";
    const Ranking r = RankRun(table, run, true);
    if (r.placed()) KF_FUZZ_CHECK(table[r.place].time == run.time);
    UpdateBestLaps(table, run);
    nameEntryCompact(table, r.place, "12:00:00");
    (void)formatTopTable(table);
    return 0;
}
