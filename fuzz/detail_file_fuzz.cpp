// DtldLorS.log and the other detail files, also as a replay file named on
// the command line: parsed, written back, and shown by the record detail
// figures, the past-10 tables and graphs and the Detail.txt export.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "analysis/detail_figures.h"
#include "check.h"
#include "records/detail_records.h"
#include "records/past10_view.h"
#include "records/top_table.h"

namespace {

bool sameRecord(const kf::DetailRecord& a, const kf::DetailRecord& b) {
    using kf::fuzz::sameBits;
    auto sameStat = [](const kf::CharStat& x, const kf::CharStat& y) {
        return sameBits(x.intervalSum, y.intervalSum) && x.count == y.count && sameBits(x.missTimeSum, y.missTimeSum);
    };
    return a.chars == b.chars && sameBits(a.intervals, b.intervals) && sameBits(a.missTimes, b.missTimes) &&
           sameBits(a.time, b.time) && a.misses == b.misses && a.reserved == b.reserved && sameBits(a.laps, b.laps) &&
           a.date == b.date && std::equal(a.charStats.begin(), a.charStats.end(), b.charStats.begin(), sameStat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const unsigned char choice = fuzz::takeChoice(bytes);
    const PracticeMode mode = kAllModes[choice % 4];
    const int slot = (choice / 4) % kDetailRecords;

    const DetailRecords records = fuzz::parseAndReadBack(bytes, parseDetails, formatDetails, sameRecord);

    // The figures are costly; the screens open them on records that hold a run.
    if (!records[static_cast<std::size_t>(slot)].isEmpty()) {
        DetailInput in;
        in.mode = mode;
        in.records = &records;
        in.slot = slot;
        in.strokeFigure = choice & 1;
        // With and without the mode's table, on alternate inputs.
        TopTable table;
        prepareEmptyValues(table);
        if (bytes.size() % 2 == 0) in.table = &table;
        (void)computeDetailFigures(in);
        (void)detailExportText(mode, records[static_cast<std::size_t>(slot)]);
    }

    TopTable table;
    prepareEmptyValues(table);
    (void)pastTables(mode, records, table, (choice & 2) != 0);
    (void)pastGraph(mode, LetterCase::Capitals, records, 1 + choice % 3);
    return 0;
}
