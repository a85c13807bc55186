// DtldLorS.log and the other detail files, also as a replay file named on
// the command line: parsed, written back, and shown by the record detail
// figures, the past-10 tables and graphs and the Detail.txt export.
#include <cstddef>
#include <cstdint>

#include "analysis/detail_figures.h"
#include "check.h"
#include "records/detail_records.h"
#include "records/past10_view.h"
#include "records/top_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const unsigned char choice = fuzz::takeChoice(bytes);
    const PracticeMode mode = kAllModes[choice % 4];
    const int slot = (choice / 4) % kDetailRecords;

    const DetailRecords records = fuzz::parseAndReadBack(bytes, parseDetails, formatDetails);

    // The figures are costly; the screens open them on records that hold a run.
    if (!records[static_cast<std::size_t>(slot)].isEmpty()) {
        DetailInput in;
        in.mode = mode;
        in.records = &records;
        in.slot = slot;
        in.strokeFigure = choice & 1;
        (void)computeDetailFigures(in);
        TopTable table;
        prepareEmptyValues(table);
        in.table = &table;
        (void)computeDetailFigures(in);
        (void)detailExportText(mode, records[static_cast<std::size_t>(slot)]);
    }

    TopTable table;
    prepareEmptyValues(table);
    (void)pastTables(mode, records, table, (choice & 2) != 0);
    (void)pastGraph(mode, LetterCase::Capitals, records, 1 + choice % 3);
    return 0;
}
