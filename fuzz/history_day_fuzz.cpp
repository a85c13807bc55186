// A day file of KF全履歴 as the daily history browser reads it: a view
// (mode filter × order), the average row and the single-run panel.
#include <cstddef>
#include <cstdint>

#include "analysis/history_browser.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const unsigned char choice = fuzz::takeChoice(bytes);
    const bool finished = (choice & 1) == 0;

    const HistoryDay day = parseHistoryDay(bytes, finished, bytes.size());
    // One view (mode filter × order) per input, chosen by the first byte:
    // all fifteen of a day cost most of the time and find nothing more.
    const HistoryView view = buildHistoryView(day, (choice >> 1) % kFilterCount, (choice >> 4) % kOrderCount);
    KF_FUZZ_CHECK(view.rows.size() == view.lineOf.size());
    for (std::size_t line : view.lineOf) KF_FUZZ_CHECK(line < day.lines.size());
    const std::size_t n = day.lines.size();
    for (std::size_t p : {std::size_t{0}, n / 2, n ? n - 1 : 0, n}) (void)individualView(day, p);
    (void)clearedIndividualView(day);
    return 0;
}
