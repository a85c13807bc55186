// KFPast.Log: parsed, shown by the practice totals screen on every page, a
// run added on a new day and on the same day; what is written back reads
// back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "records/past_log.h"
#include "records/practice_totals.h"

namespace {

bool sameDay(const kf::PastDay& a, const kf::PastDay& b) {
    return a.date == b.date && std::equal(a.modes.begin(), a.modes.end(), b.modes.begin(), [](auto& x, auto& y) {
               return kf::fuzz::sameBits(x.best, y.best) && x.newBest == y.newBest && x.runs == y.runs;
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const PracticeMode mode = kAllModes[fuzz::takeChoice(bytes) % 4];

    PastLog log = fuzz::parseAndReadBack(bytes, parsePastLog, formatPastLog, sameDay);

    PracticeTotals totals(log);
    (void)totals.rows();
    (void)totals.grandTotal();
    for (int page = 0; page < 40 && totals.canGoOlder(); ++page) {
        totals.older();
        (void)totals.rows();
    }
    totals.oldest();
    (void)totals.rows();

    TopRecord run;
    run.time = 31.25f;
    run.date = log[0].date.empty() ? "13.10.26" : log[0].date;
    addRunToPastLog(log, mode, run, 0);
    const bool newDay = log[0].date != "99.12.31";
    run.date = "99.12.31";
    addRunToPastLog(log, mode, run, 5);
    const PastModeDay& day = log[0].modes[static_cast<std::size_t>(pastModeIndex(mode))];
    KF_FUZZ_CHECK(log[0].date == "99.12.31");
    if (newDay) KF_FUZZ_CHECK(day.runs == 1 && day.best == run.time && day.newBest == 0);
    return 0;
}
