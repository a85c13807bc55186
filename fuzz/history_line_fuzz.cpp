// The lines of a finished-run day file as the readers that take their
// columns see them: the heavy-user statistics and the rank among all runs
// of the history. The heavy-user lists stay sorted and within their cap.
#include <cstddef>
#include <cstdint>

#include "analysis/heavy_data.h"
#include "analysis/history_rank.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    std::string_view bytes = fuzz::bytesOf(data, size);
    const PracticeMode mode = kAllModes[fuzz::takeChoice(bytes) % 4];

    HeavyCollector collector;
    (void)collectHistoryRuns(bytes, mode, collector);
    const HeavyLists lists = collector.finish();
    for (const auto& list : lists.byPosition) {
        KF_FUZZ_CHECK(list.size() <= kHeavyListCap);
        for (std::size_t i = 1; i < list.size(); ++i) KF_FUZZ_CHECK(!(list[i] < list[i - 1]));
    }
    KF_FUZZ_CHECK(lists.allLaps.size() <= kHeavyListCap);

    HistoryRankTally tally(mode, "30.000 秒");
    tally.addFile(bytes);
    const HistoryRank r = tally.result();
    KF_FUZZ_CHECK(r.overflow || (r.rank >= 0 && r.rank <= r.entries));
    return 0;
}
