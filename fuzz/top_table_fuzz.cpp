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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const PracticeMode mode = kAllModes[fuzz::takeChoice(bytes) % 4];

    TopTable table = fuzz::parseAndReadBack(bytes, parseTopTable, formatTopTable);

    prepareEmptyValues(table);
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
