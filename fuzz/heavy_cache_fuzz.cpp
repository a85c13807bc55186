// The heavy-user cache (KF全履歴/yymmddN.kfn): parsed, merged with itself
// and shown as the heavy-user screen shows it; what is written back reads
// back to the same lists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/heavy_data.h"
#include "analysis/heavy_view.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    const std::string_view bytes = fuzz::bytesOf(data, size);

    bool whole = false;
    const HeavyLists lists = parseHeavyCache(bytes, &whole);
    // A cache always takes its full size (200 KB and more) to write and to
    // read: the read-back is demanded of every 32nd input, so the target stays
    // fast on the short files it is seeded with. The input follows the cache
    // there, as bytes after its last entry that are to be ignored.
    if (bytes.size() % 32 == 0) {
        bool again = false;
        KF_FUZZ_CHECK(parseHeavyCache(formatHeavyCache(lists) + std::string(bytes), &again) == lists && again);
    }

    const HeavyLists merged = mergeCapped(lists, lists);
    for (const auto& list : merged.byPosition) KF_FUZZ_CHECK(list.size() <= kHeavyListCap);

    HeavyRunTexts run;
    run.time = "36.100 秒";
    run.laps = {"7.100", "7.300", "7.000", "7.500", "7.200"};
    HeavyView view = heavyRunSide(run);
    applyHeavyLists(view, lists);
    for (int key = 0; key <= 9; ++key) (void)ShowBestRecordN(view, lists, key);
    return 0;
}
