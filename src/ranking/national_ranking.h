#pragma once
// What the national ranking screen shows, computed without a window: the
// overall list and the four mode lists with the user's current and reachable
// rows, their line texts, the panel of the user or of a participant, the
// caption and the memo.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_points.h"

namespace kf::national {

constexpr int kOverallList = 0;  // lists 1 … 4 are the modes in kListModes order

enum class Ink { Normal, Red, Blue };
struct PanelRow {
    std::string value;  // lblSuji
    std::string level;  // lblLvl
    std::string rank;   // lblJunni
    Ink ink = Ink::Normal;
};
using Panel = std::array<PanelRow, 5>;  // overall, then the modes

// Colour of a panel row by its points (row 0) or time.
Ink pointsInk(double points);
Ink timeInk(PracticeMode mode, double seconds);

class NationalRanking {
public:
    NationalRanking(RankingFile file, const ModeTimes& currentTimes, const ModeTimes& reachableTimes);

    const RankingFile& file() const { return m_file; }
    int participants() const { return static_cast<int>(m_file.overall.size()); }
    const UserStanding& current() const { return m_current; }
    const UserStanding& reachable() const { return m_reachable; }
    const RankedList& list(int list) const { return m_lists[static_cast<std::size_t>(list)]; }
    const SpeedSpread& spread(int modeIndex) const { return m_spreads[static_cast<std::size_t>(modeIndex)]; }

    std::string caption() const;
    // Line `row` of a list, as the list box shows it.
    std::string line(int list, int row) const;
    std::vector<std::string> lines(int list) const;

    // Row of the first participant of that name, if any.
    std::optional<int> rowOfName(int list, const std::string& name) const;
    // The participant of a row; nothing for a marker row.
    const Participant* participantAt(int list, int row) const;

    Panel userPanel(bool reachable, bool deviationValues) const;
    // The participant of row `overallRow` of the overall list.
    Panel participantPanel(int overallRow, bool deviationValues) const;

    // The memo's summaries of the user's positions.
    std::string summary(bool reachable) const;
    std::string memoHeader(const Date& today) const;

private:
    std::string markerLine(int list, bool reachable) const;
    PanelRow modeValue(int modeIndex, double seconds, bool hasTime, bool deviationValues) const;

    RankingFile m_file;
    UserStanding m_current;
    UserStanding m_reachable;
    std::array<RankedList, 5> m_lists;
    std::array<SpeedSpread, 4> m_spreads;
};

// What F1 writes: the lines to append to KFmemo.txt (none: nothing to
// write) and the summaries to keep in settings slots 198 and 199.
struct MemoPlan {
    std::vector<std::string> lines;
    std::optional<std::string> keepCurrent;
    std::optional<std::string> keepReachable;
};
MemoPlan planMemo(const std::string& currentSummary, const std::string& reachableSummary,
                  const std::string& storedCurrent, const std::string& storedReachable, bool memoExists,
                  const std::string& header);

}  // namespace kf::national
