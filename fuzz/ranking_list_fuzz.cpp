// KFlkg.csv, the national ranking list the user puts in the data folder:
// parsed, ranked against the user's times and shown as every list, panel
// and memo line of the ranking screen.
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "ranking/national_ranking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    const std::string_view bytes = fuzz::bytesOf(data, size);

    national::RankingFile file = national::parseRankingFile(bytes);
    KF_FUZZ_CHECK(file.overall.size() <= static_cast<std::size_t>(national::kMaxParticipants));
    const national::ModeTimes current{30.0f, 40.0f, 999.9f, 20.0f};
    const national::ModeTimes reachable{29.0f, 39.0f, 999.9f, 19.5f};
    const national::NationalRanking ranking(std::move(file), current, reachable);
    for (int list = 0; list < 5; ++list) {
        const auto lines = ranking.lines(list);
        KF_FUZZ_CHECK(lines.size() == ranking.list(list).rows.size());
        for (std::size_t row = 0; row < lines.size(); row += 1 + lines.size() / 8)
            (void)ranking.participantAt(list, static_cast<int>(row));
    }
    const int n = ranking.participants();
    for (int row : {0, n / 2, n + 1}) {
        (void)ranking.participantPanel(row, false);
        (void)ranking.participantPanel(row, true);
    }
    for (bool reach : {false, true}) {
        (void)ranking.userPanel(reach, true);
        (void)ranking.summary(reach);
    }
    (void)ranking.caption();
    (void)ranking.memoHeader({2026, 12, 1});
    if (n > 0) (void)ranking.rowOfName(0, ranking.file().overall.front().name);
    return 0;
}
