/*
 * Turns the record detail screen's texts and the gathered heavy-user lists into the strings and
 * colours of one HeavyView. heavyRunSide fills this run's side first. applyHeavyLists needs those
 * rows already holding times, because its ranks, percentages and marks compare them with the
 * lists. ShowBestRecordN swaps only the best side for another record or the 99-best average, and
 * refuses until applyHeavyLists has set runCount. Times travel as text and are read back with
 * textValue, so what is ranked and graded is the value shown.
 */
#include "analysis/heavy_view.h"

#include <algorithm>
#include <vector>

#include "analysis/text_columns.h"
#include "core/cp932.h"
#include "core/format.h"
#include "practice/grading.h"

namespace kf {
namespace {

// Ranks past the first 9999 entries of a list show as "-- ", however long the list is.
constexpr std::size_t kRankSearch = 9999;
constexpr std::size_t kBestPlaceSearch = 999;

// A time of 0 (missing) has no speed, percentage or level: a dash instead of
// an infinite value.
std::string speedText(double keys, double seconds) {
    // Callers pass 12000 keys for a total and 2400, a fifth of it, for one of the five laps: a
    // total of 36.100 gives 332.41.
    return seconds > 0.0 ? formatNumber(keys / seconds, "0.00") : std::string("-");
}
std::string percentText(double part, double whole) {
    // Share of part in whole: part 7.100 and whole 7.250 give 97.93.
    return whole > 0.0 ? formatNumber(part * 100.0 / whole, "0.00") : std::string("-");
}
std::string levelText(PracticeMode mode, double seconds) {
    return seconds > 0.0 ? std::string(GradeTime(mode, seconds).code) : std::string("-");
}
// The level of a shown time: the value of its three decimals.
double shownValue(double v) { return textValue(formatNumber(v, "0.000")); }

std::string entry(const TextList& list, std::size_t k) {
    return k < list.size() ? std::string(list[k]) : std::string();
}

std::string placeText(std::size_t index, const char* none, bool found) {
    return found ? std::to_string(index + 1) : std::string(none);
}

// lblJunC: place of a best-side text among the first 999 of all laps.
std::string bestPlace(const TextList& allLaps, const std::string& text) {
    const std::size_t n = std::min(allLaps.size(), kBestPlaceSearch);
    for (std::size_t i = 0; i < n; ++i)
        if (allLaps[i] == text) return std::to_string(i + 1);
    return "- ";
}

std::string rankWithoutBlanks(const TextList& list, const std::string& shown) {
    const std::size_t n = std::min(list.size(), kRankSearch);
    // List entries are compared with their blanks removed, so padding in a list text does not stop
    // a match with this run's time.
    for (std::size_t i = 0; i < n; ++i)
        if (withoutBlanks(list[i]) == shown) return std::to_string(i + 1);
    return "-- ";
}

HeavyInk percentInk(const std::string& text, double red, double blue) {
    const double v = textValue(text);
    // Thresholds are percentages: 96.5 with red 95 and blue 85 is Red, 90 is Blue and 80 is
    // Normal.
    return v >= red ? HeavyInk::Red : v >= blue ? HeavyInk::Blue : HeavyInk::Normal;
}

// Dash and empty ranks count as 0 and get no colour.
HeavyInk rankInk(const std::string& text, double of) {
    const double r = textValue(text);
    if (r <= 0.0) return HeavyInk::Normal;
    // `of` is the pool size. With 300 runs, ranks 1 … 3 are red and 4 … 15 blue. junB passes five
    // times the runs, as all laps hold five per run.
    if (r <= of * 0.01) return HeavyInk::Red;
    if (r <= of * 0.05) return HeavyInk::Blue;
    return HeavyInk::Normal;
}

void setBestTotal(HeavyView& v, int row, double seconds, const std::string& text) {
    HeavyRow& r = v.rows[static_cast<std::size_t>(row)];
    r.timeB = text;
    r.levelB = levelText(v.mode, seconds);
    r.speedB = speedText(12000.0, seconds);
}

void setBestLap(HeavyView& v, int j, const std::string& text, const HeavyLists& lists) {
    HeavyRow& r = v.rows[static_cast<std::size_t>(j)];
    const double lap = textValue(text);
    r.timeB = text;
    // A lap is graded as if all five laps ran at its pace: 7.250 is graded as a 36.250 total.
    r.levelB = levelText(v.mode, lap * 5.0);
    r.speedB = speedText(2400.0, lap);
    r.junC = bestPlace(lists.allLaps, text);
}

void setRow9Best(HeavyView& v) {
    double sum = 0.0;
    // Row 9's best is the sum of the best lap at each position, so this reads rows 1 … 5 and must
    // follow their setBestLap calls.
    for (int j = 1; j <= 5; ++j) sum += textValue(v.rows[static_cast<std::size_t>(j)].timeB);
    setBestTotal(v, 9, shownValue(sum), formatNumber(sum, "0.000"));
}

// "+" on laps faster than a fifth of the best total; without one, "*" on the
// first lap equal to the run's fastest.
void setMarks(HeavyView& v) {
    // This reads the best total's text, so setBestTotal for row 0 must come first. With no best
    // total, fifth is 0 and no lap gets "+". A best of 36.000 gives 7.200, so a lap of 7.100 is
    // marked.
    const double fifth = textValue(v.rows[0].timeB) / 5.0;
    bool plus = false;
    double fastest = 0.0;
    for (int j = 1; j <= 5; ++j) {
        const double lap = textValue(v.rows[static_cast<std::size_t>(j)].time);
        const bool mark = lap > 0.0 && lap < fifth;
        v.marks[static_cast<std::size_t>(j)] = mark ? "+" : "";
        plus = plus || mark;
        // A lap of 0 (missing) never becomes the fastest.
        if (lap > 0.0 && (fastest == 0.0 || lap < fastest)) fastest = lap;
    }
    if (plus) return;
    for (int j = 1; j <= 5; ++j) {
        if (fastest > 0.0 && textValue(v.rows[static_cast<std::size_t>(j)].time) == fastest) {
            v.marks[static_cast<std::size_t>(j)] = "*";
            break;
        }
    }
}

}  // namespace

HeavyView heavyRunSide(const HeavyRunTexts& in) {
    HeavyView v;
    v.mode = in.mode;
    // lblTime of the record detail screen ends in " 秒".
    const std::size_t chars = utf8Length(in.time);
    // Keeps all but the last two characters, so "36.100 秒" becomes "36.100". A text shorter than
    // two characters gives an empty total.
    const std::string total = utf8Mid(in.time, 1, chars >= 2 ? chars - 2 : 0);
    v.rows[0].time = total;
    v.rows[0].level = in.grade;
    v.rows[0].speed = speedText(12000.0, textValue(total));
    std::vector<std::pair<std::string, int>> order;
    for (int j = 1; j <= 5; ++j) {
        HeavyRow& r = v.rows[static_cast<std::size_t>(j)];
        r.time = in.laps[static_cast<std::size_t>(j - 1)];
        r.level = in.lapLevels[static_cast<std::size_t>(j - 1)];
        const double lap = textValue(r.time);
        r.speed = speedText(2400.0, lap);
        // The key pads the lap to "00.000" and appends its number, so text order follows time for
        // laps under 100 seconds, and equal laps keep lap order: 7.25 on lap 3 becomes "07.2503".
        order.emplace_back(formatNumber(lap, "00.000") + std::to_string(j), j);
    }
    std::sort(order.begin(), order.end());
    auto lapOf = [&](std::size_t k) { return textValue(in.laps[static_cast<std::size_t>(order[k].second - 1)]); };
    // Row 9 projects a total from the four fastest laps (sum times 5/4), row 10 from the three
    // fastest (times 5/3). Laps of 7.0, 7.1, 7.2, 7.3 and 8.0 give 35.750 and 35.500.
    const double four = (lapOf(0) + lapOf(1) + lapOf(2) + lapOf(3)) * 5.0 / 4.0;
    const double three = (lapOf(0) + lapOf(1) + lapOf(2)) * 5.0 / 3.0;
    for (auto [row, t] : {std::pair{9, four}, std::pair{10, three}}) {
        HeavyRow& r = v.rows[static_cast<std::size_t>(row)];
        r.time = formatNumber(t, "0.000");
        r.level = levelText(in.mode, shownValue(t));
        r.speed = speedText(12000.0, t);
    }
    // order[4] is the slowest lap and order[3] the next: the laps left out of rows 9 and 10.
    v.without1 = "w/o " + std::to_string(order[4].second);
    v.without2 = "w/o " + std::to_string(order[3].second) + " " + std::to_string(order[4].second);
    return v;
}

void applyHeavyLists(HeavyView& v, const HeavyLists& lists) {
    const auto& allLaps = lists.allLaps;
    const auto& totals = lists.totals();
    const double runs = static_cast<double>(totals.size());
    const double fastestLap = textValue(entry(allLaps, 0));
    for (int j = 1; j <= 5; ++j) {
        HeavyRow& r = v.rows[static_cast<std::size_t>(j)];
        setBestLap(v, j, entry(lists.byPosition[static_cast<std::size_t>(j)], 0), lists);
        // junA ranks this lap among laps at the same position, junB among all laps.
        r.junA = rankWithoutBlanks(lists.byPosition[static_cast<std::size_t>(j)], r.time);
        r.junB = rankWithoutBlanks(allLaps, r.time);
        r.pa = percentText(textValue(r.speed), textValue(r.speedB));
        // pa compares this lap's speed with the best lap's at its position. pb compares the
        // fastest lap of all with this lap's time.
        r.pb = percentText(fastestLap, textValue(r.time));
        r.paInk = percentInk(r.pa, 95, 85);
        r.pbInk = percentInk(r.pb, 95, 85);
        r.junAInk = rankInk(r.junA, runs);
        r.junBInk = rankInk(r.junB, 5.0 * runs);
        r.bestInk = r.junC == "1" ? HeavyInk::Red : HeavyInk::Normal;
    }

    const std::string best = entry(totals, 0);
    const double bestTotal = textValue(best);
    setBestTotal(v, 0, bestTotal, best);
    // Row 0's best is entry 0 of the totals, so its place is 1 by construction.
    v.rows[0].junC = "1";
    const std::size_t searched = std::min(totals.size(), kRankSearch);
    auto firstEqual = [&](double t) {
        for (std::size_t i = 0; i < searched; ++i)
            if (textValue(totals[i]) == t) return placeText(i, "-- ", true);
        return std::string("-- ");
    };
    auto firstNotFaster = [&](double t) {
        for (std::size_t i = 0; i < searched; ++i)
            if (textValue(totals[i]) >= t) return placeText(i, "-- ", true);
        return std::string("-- ");
    };
    v.rows[0].junB = firstEqual(textValue(v.rows[0].time));
    // Rows 9 and 10 are projections, not stored runs, so their place is where they would sort in,
    // the first total not faster. With totals 35.0, 36.0 and 37.0, a projection of 35.75 places 2.
    v.rows[9].junB = firstNotFaster(textValue(v.rows[9].time));
    v.rows[10].junB = firstNotFaster(textValue(v.rows[10].time));
    v.runCount = std::to_string(totals.size());
    for (int row : {0, 9, 10})
        v.rows[static_cast<std::size_t>(row)].pb =
            percentText(bestTotal, textValue(v.rows[static_cast<std::size_t>(row)].time));

    setRow9Best(v);
    double fiveFastest = 0.0;
    for (std::size_t k = 0; k < 5; ++k) fiveFastest += textValue(entry(allLaps, k));
    // Row 10's best is the sum of the five fastest laps of all, whatever their positions.
    setBestTotal(v, 10, shownValue(fiveFastest), formatNumber(fiveFastest, "0.000"));

    // Totals use stricter thresholds than laps: red from 97, blue from 91.
    v.rows[0].pbInk = percentInk(v.rows[0].pb, 97, 91);
    v.rows[0].junBInk = rankInk(v.rows[0].junB, runs);
    setMarks(v);
}

bool ShowBestRecordN(HeavyView& v, const HeavyLists& lists, int key) {
    // An empty runCount means applyHeavyLists has not run yet.
    if (v.runCount.empty() || key < 0 || key > 9) return false;
    static constexpr const char* kHeaders[10] = {"Average 99", "Best Record", "2nd Record", "3rd Record", "4th Record",
                                                 "5th Record", "6th Record",  "7th Record", "8th Record", "9th Record"};
    v.bestHeader = kHeaders[key];
    const bool average = key == 0;
    // Key k (1 … 9) shows list entry k − 1, so key 1 is the best record.
    const std::size_t c = average ? 0 : static_cast<std::size_t>(key - 1);
    // The mean of the 99 best, or of all there are when fewer.
    auto pick = [&](const TextList& list) -> std::string {
        if (!average) return entry(list, c);
        // A list of 40 totals averages all 40. An empty list leaves the text empty.
        const std::size_t n = std::min<std::size_t>(list.size(), 99);
        if (n == 0) return {};
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += textValue(list[i]);
        return formatNumber(sum / static_cast<double>(n), "0.000");
    };

    for (int j = 1; j <= 5; ++j) {
        setBestLap(v, j, pick(lists.byPosition[static_cast<std::size_t>(j)]), lists);
        v.rows[static_cast<std::size_t>(j)].junCLeft = average;
    }
    const std::string total = pick(lists.totals());
    setBestTotal(v, 0, textValue(total), total);
    v.rows[0].junC = average ? std::string("- ") : std::to_string(c + 1);
    setRow9Best(v);

    std::vector<std::pair<std::string, int>> order;
    for (int j = 1; j <= 5; ++j) {
        HeavyRow& r = v.rows[static_cast<std::size_t>(j)];
        r.bestInk = HeavyInk::Normal;
        // Right-aligned to six so text order follows time: " 7.250" sorts before "10.100". The lap
        // number breaks ties in lap order.
        order.emplace_back(alignRight(r.timeB, 6) + std::to_string(j), j);
    }
    std::sort(order.begin(), order.end());
    // The fastest of the five best-side laps is red. In the average view the five also get
    // symbols, from fastest to slowest.
    v.rows[static_cast<std::size_t>(order[0].second)].bestInk = HeavyInk::Red;
    if (average) {
        static constexpr const char* kSymbols[5] = {" ☆", " ②", " ③", " ④", " ●"};
        for (std::size_t k = 0; k < 5; ++k) v.rows[static_cast<std::size_t>(order[k].second)].junC = kSymbols[k];
    }
    for (int j = 1; j <= 5; ++j) {
        HeavyRow& r = v.rows[static_cast<std::size_t>(j)];
        // pa depends on the best side's lap speed, so it is redone against the new speedB.
        r.pa = percentText(textValue(r.speed), textValue(r.speedB));
    }
    setMarks(v);
    return true;
}

}  // namespace kf
