// The heavy-user cache (KF全履歴/yymmddN.kfn): parsed, merged with itself
// and shown as the heavy-user screen shows it; what is written back reads
// back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "analysis/heavy_data.h"
#include "analysis/heavy_view.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    const std::string_view bytes = fuzz::bytesOf(data, size);

    bool whole = false;
    const HeavyLists lists = parseHeavyCache(bytes, &whole);
    const std::string written = formatHeavyCache(lists);
    bool again = false;
    const HeavyLists back = parseHeavyCache(written, &again);
    KF_FUZZ_CHECK(again);
    KF_FUZZ_CHECK(formatHeavyCache(back) == written);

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
