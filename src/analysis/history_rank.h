#pragma once
// The rank of a run among every finished run of its mode in the daily history.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "practice/modes.h"

namespace kf {

// The list of matching runs is limited to a 16-bit signed count.
constexpr int kHistoryRankLimit = 32767;

struct HistoryRank {
    bool overflow = false;  // more matching runs than the limit: no rank
    int rank = 0;
    int entries = 0;
};

// Counts the runs of a mode in history files given as their bytes.
class HistoryRankTally {
public:
    HistoryRankTally(PracticeMode mode, std::string_view shownTime);
    void addFile(std::string_view cp932);
    HistoryRank result() const;

private:
    void addLine(std::string_view line);
    void add(std::string_view timeText);

    std::string m_modeBytes;  // code page 932
    std::u32string m_modeChars;
    std::int64_t m_time = 0;
    int m_entries = 0, m_faster = 0;
    bool m_equal = false;
};

// A day file larger than this is read only this far (a day of the program
// stays far below).
constexpr std::size_t kHistoryRankReadLimit = 16u << 20;

// t: the run's time as shown ("30.000 秒"); the rank is the index of the first
// equal entry + 1, or the number of faster entries when none is equal.
HistoryRank RankInHistory(const std::filesystem::path& dataFolder, PracticeMode mode, std::string_view shownTime);

// Thousandths of a second of a shown time ("  30.000", "30.000 秒"); -1 when
// it holds no number.
std::int64_t shownThousandths(std::string_view text);

}  // namespace kf
