/*
 * Builds the national ranking views from a ranking file and the user's standing. The constructor
 * ranks the overall list and the four mode lists against both the current and the reachable times,
 * and keeps each mode's speed spread. The other methods only read these results: text lines for a
 * list, panels of values with their ink, a one-line summary and a memo header. planMemo compares
 * new summaries with stored ones to decide which lines to add to the memo.
 */
#include "ranking/national_ranking.h"

#include "core/format.h"

namespace kf::national {

namespace {

// Both overloads right-align in a fixed width, so the columns line up in a fixed-width list.
std::string r(std::string_view text, std::size_t width) { return alignRight(text, width); }
std::string r(long long n, std::size_t width) { return alignRight(std::to_string(n), width); }
// The format gives at least one integer digit and three decimals, so 31.5 shows as 31.500.
std::string seconds3(double t) { return formatNumber(t, "#0.000"); }

struct InkBands {
    double red;
    double blue;
};
// Times below red are inked red and times below blue are inked blue. A mode outside the switch
// gets {0, 0}, so none of its times are coloured.
InkBands inkBands(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return {30, 40};
    case PracticeMode::MixedCase: return {35, 45};
    case PracticeMode::AllKeys: return {45, 55};
    case PracticeMode::Digits: return {28, 38};
    }
    return {0, 0};
}

}  // namespace

// Points strictly above 1,100,000 are red and above 1,000,000 blue; exactly 1,000,000 stays
// normal.
Ink pointsInk(double points) {
    if (points > 1100000) return Ink::Red;
    if (points > 1000000) return Ink::Blue;
    return Ink::Normal;
}

Ink timeInk(PracticeMode mode, double seconds) {
    // Only times strictly between 0 and 999 are coloured; zero, negative, NaN and 999 or more stay
    // normal. For AllKeys, 44.9 s is red, 50 s is blue and 55 s is normal.
    if (!(seconds > 0.0 && seconds < 999.0)) return Ink::Normal;
    const InkBands b = inkBands(mode);
    return seconds < b.red ? Ink::Red : seconds < b.blue ? Ink::Blue : Ink::Normal;
}

NationalRanking::NationalRanking(RankingFile file, const ModeTimes& currentTimes, const ModeTimes& reachableTimes)
    : m_file(std::move(file)), m_current(userStanding(currentTimes)), m_reachable(userStanding(reachableTimes)) {
    // The overall list ranks on points; mode m is list m + 1 and ranks on times. Each list is
    // ranked with the reachable value first, then the current one.
    m_lists[kOverallList] = rankOverall(m_file.overall, double(m_reachable.points), double(m_current.points));
    for (std::size_t m = 0; m < 4; ++m) {
        m_lists[m + 1] = rankMode(m_file.modes[m], m_reachable.times[m], m_current.times[m]);
        m_spreads[m] = speedSpread(m_file.modes[m]);
    }
}

std::string NationalRanking::caption() const {
    return "全国ランキング　" + m_file.date + "現在　参加者" + std::to_string(participants()) +
           "名  [F1]：成績メモ  [F2]：タイム⇔偏差値切替";
}

// Returns null for rows out of range and for the user's marker rows. A participant row's index
// points into the overall list or into the mode list for list − 1.
const Participant* NationalRanking::participantAt(int list, int row) const {
    const RankedList& l = this->list(list);
    if (row < 0 || row >= static_cast<int>(l.rows.size())) return nullptr;
    const Row& x = l.rows[static_cast<std::size_t>(row)];
    if (x.kind != RowKind::Participant) return nullptr;
    const auto& ps = list == kOverallList ? m_file.overall : m_file.modes[static_cast<std::size_t>(list - 1)];
    return &ps[static_cast<std::size_t>(x.participant)];
}

std::string NationalRanking::markerLine(int list, bool reachable) const {
    const UserStanding& u = reachable ? m_reachable : m_current;
    const RankedList& l = this->list(list);
    // The user's row shows points and level on the overall list, or time and level on a mode list,
    // then the position. A user with no time gets a dash in place of the seconds.
    const int position = reachable ? l.reachablePosition() : l.currentPosition();
    std::string s = reachable ? "*** 到達可位置（" : "*** 現在の位置（";
    if (list == kOverallList) {
        s += r(u.points, 7) + "点" + r(u.level, 3);
    } else {
        const std::size_t m = static_cast<std::size_t>(list - 1);
        s += (isNoTime(u.times[m]) ? std::string("    -   ") : r(seconds3(u.times[m]), 7)) + "秒" + r(u.levels[m], 3);
    }
    return s + r(position, 5) + "位）***";
}

std::string NationalRanking::line(int list, int row) const {
    const Row& x = this->list(list).rows[static_cast<std::size_t>(row)];
    // Rows that are not participants are the user's markers, current or reachable by kind.
    if (x.kind != RowKind::Participant) return markerLine(list, x.kind == RowKind::Reachable);
    const Participant& p = *participantAt(list, row);
    std::string value;
    if (list == kOverallList)
        value = r(p.value, 8);
    else
        value = p.hasTime ? r(seconds3(p.number), 8) : std::string("    -   ");
    // Columns are rank in 4, value in 8, level in 3, a space, then the name.
    return r(x.rank, 4) + value + r(p.level, 3) + " " + p.name;
}

std::vector<std::string> NationalRanking::lines(int list) const {
    std::vector<std::string> out;
    const std::size_t n = this->list(list).rows.size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(line(list, static_cast<int>(i)));
    return out;
}

// A linear search where the first exact name match wins, so a duplicate name only ever finds its
// first row.
std::optional<int> NationalRanking::rowOfName(int list, const std::string& name) const {
    const RankedList& l = this->list(list);
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        const Participant* p = participantAt(list, static_cast<int>(i));
        if (p && p->name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

PanelRow NationalRanking::modeValue(int modeIndex, double seconds, bool hasTime, bool deviationValues) const {
    PanelRow row;
    const std::string unit = deviationValues ? "偏" : "秒";
    std::optional<std::string> shown;
    // With deviation values on, a time the spread cannot convert shows a dash, like a missing
    // time. The ink still follows the seconds, and a missing time gets normal ink.
    if (hasTime) {
        if (!deviationValues)
            shown = seconds3(seconds);
        else if (auto dv = deviationValue(m_spreads[static_cast<std::size_t>(modeIndex)], seconds))
            shown = formatNumber(*dv, "#0.00");
    }
    row.value = shown ? *shown + unit : "-   " + unit;
    row.ink = hasTime ? timeInk(kListModes[static_cast<std::size_t>(modeIndex)], seconds) : Ink::Normal;
    return row;
}

Panel NationalRanking::userPanel(bool reachable, bool deviationValues) const {
    const UserStanding& u = reachable ? m_reachable : m_current;
    Panel panel;
    const RankedList& overall = list(kOverallList);
    // Row 0 holds the overall points and position; rows 1 to 4 hold the modes in list order.
    panel[0] = {std::to_string(u.points), u.level,
                std::to_string(reachable ? overall.reachablePosition() : overall.currentPosition()) + "位",
                pointsInk(double(u.points))};
    for (int m = 0; m < 4; ++m) {
        const float t = u.times[static_cast<std::size_t>(m)];
        PanelRow row = modeValue(m, t, !isNoTime(t), deviationValues);
        row.level = u.levels[static_cast<std::size_t>(m)];
        const RankedList& l = list(m + 1);
        row.rank = std::to_string(reachable ? l.reachablePosition() : l.currentPosition()) + "位";
        panel[static_cast<std::size_t>(m + 1)] = row;
    }
    return panel;
}

Panel NationalRanking::participantPanel(int overallRow, bool deviationValues) const {
    Panel panel;
    const Participant* p = participantAt(kOverallList, overallRow);
    if (!p) return panel;
    const std::string clicked = line(kOverallList, overallRow);
    // The rank is read from the first four characters of the rendered line, its rank column. The
    // ink follows the participant's number rather than the shown value.
    panel[0] = {p->value, p->level, clicked.substr(0, 4) + "位", pointsInk(p->number)};
    for (int m = 0; m < 4; ++m) {
        auto row = rowOfName(m + 1, p->name);
        if (!row) continue;  // not listed in that mode: the row stays empty
        const Participant& q = *participantAt(m + 1, *row);
        PanelRow shown = modeValue(m, q.number, q.hasTime, deviationValues);
        shown.level = q.level;
        // Each mode row's rank comes from that mode's own list, so it can differ from the overall
        // rank.
        shown.rank = std::to_string(list(m + 1).rows[static_cast<std::size_t>(*row)].rank) + "位";
        panel[static_cast<std::size_t>(m + 1)] = shown;
    }
    return panel;
}

std::string NationalRanking::summary(bool reachable) const {
    const UserStanding& u = reachable ? m_reachable : m_current;
    auto position = [&](int l) { return reachable ? list(l).reachablePosition() : list(l).currentPosition(); };
    // Gives one parenthesised group for the overall list and one per mode, each with fixed widths.
    // Two summaries therefore compare equal only when every figure and position matches, which
    // planMemo relies on.
    std::string s = " (" + r(u.points, 7) + "点" + r(u.level, 3) + r(position(kOverallList), 5) + "位) ";
    for (std::size_t m = 0; m < 4; ++m) {
        s += "(" + (isNoTime(u.times[m]) ? std::string("   -   ") : r(seconds3(u.times[m]), 7)) + "秒" +
             r(u.levels[m], 3) + r(position(static_cast<int>(m) + 1), 5) + "位)";
    }
    return s;
}

std::string NationalRanking::memoHeader(const Date& today) const {
    return "-------- ランキング更新日：" + m_file.date + "、参加者：" + r(participants(), 4) + "名、出力日：" +
           formatYyMmDdDots(today) + " ---------------------------------------------";
}

MemoPlan planMemo(const std::string& currentSummary, const std::string& reachableSummary,
                  const std::string& storedCurrent, const std::string& storedReachable, bool memoExists,
                  const std::string& header) {
    MemoPlan plan;
    const bool currentChanged = currentSummary != storedCurrent;
    const bool reachableChanged = reachableSummary != storedReachable;
    // If either summary changed, a blank line and the header come first, then only the changed
    // lines, and only those are kept as the new stored values. If stored current is unchanged but
    // reachable differs, the lines are "", header and the reachable line. With nothing changed and
    // no memo yet, all four lines are written and nothing new is kept; otherwise the plan is
    // empty.
    if (currentChanged || reachableChanged) {
        plan.lines = {"", header};
        if (currentChanged) {
            plan.lines.push_back(currentSummary + "カレント");
            plan.keepCurrent = currentSummary;
        }
        if (reachableChanged) {
            plan.lines.push_back(reachableSummary + "到達可能");
            plan.keepReachable = reachableSummary;
        }
    } else if (!memoExists) {
        plan.lines = {"", header, currentSummary + "カレント", reachableSummary + "到達可能"};
    }
    return plan;
}

}  // namespace kf::national
