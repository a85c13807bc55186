// A day file of KF全履歴 as the daily history browser reads it: every view
// (mode filter × order), the average row and the single-run panel.
#include <cstddef>
#include <cstdint>

#include "analysis/history_browser.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const bool finished = (fuzz::takeChoice(bytes) & 1) == 0;

    const HistoryDay day = parseHistoryDay(bytes, finished, bytes.size());
    for (int filter = 0; filter < kFilterCount; ++filter) {
        for (int order = 0; order < kOrderCount; ++order) {
            const HistoryView view = buildHistoryView(day, filter, order);
            KF_FUZZ_CHECK(view.rows.size() == view.lineOf.size());
            for (std::size_t line : view.lineOf) KF_FUZZ_CHECK(line < day.lines.size());
        }
    }
    const std::size_t n = day.lines.size();
    for (std::size_t p : {std::size_t{0}, n / 2, n ? n - 1 : 0, n}) (void)individualView(day, p);
    (void)clearedIndividualView(day);
    return 0;
}
