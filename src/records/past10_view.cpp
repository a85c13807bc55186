/*
 * Builds the past-10 screen's content as plain strings, fonts and fractions. pastTables formats
 * the ten detail records, their averages and the mode's top-ten and lap top-ten tables. pastGraph
 * turns the per-character statistics of the same records into bar positions for one of three
 * graphs. Both rely on runCount, so only the records before the first empty one feed the averages
 * and graphs, while later records are still formatted as rows. graphData does the per-character
 * arithmetic on each graph call, and graphWords supplies the labels that pastGraph copies into the
 * strong and weak boxes.
 */
#include "records/past10_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/format.h"
#include "practice/drill.h"
#include "practice/grading.h"

namespace kf {

namespace {

const std::string kPGothic(kProportionalGothicFont);

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Runs are counted from record 0 and stop at the first empty record, so a gap hides every later
// record from the averages and graphs; the result is 0 … 10.
int runCount(const DetailRecords& details) {
    int n = 0;
    while (n < kPastRuns && !details[u(n)].isEmpty()) ++n;
    return n;
}

// A lap as a value, or as the level of five such laps. Values are in the
// fixed-pitch face, whose narrow digits keep a slow typist's laps whole.
template <typename Number>
void lapCell(PracticeMode mode, Number lap, bool levels, std::string* text, std::string* font) {
    if (!levels) {
        *text = shownNumber(lap, "#0.000");
        *font = kGothicFont;
        return;
    }
    // In the levels view an unshowable or zero lap leaves text and font as they were, which for
    // freshly built rows is empty.
    if (!isShowable(lap) || lap == 0) return;
    // A lap is scaled by five before grading: an average lap of 1.2 s is graded as a 6.0 s run.
    const ShownLevel l = levelOf(mode, 5.0 * lap);
    *text = l.code;
    *font = l.font;
}

// Index 0 is the last run; from index 2 the label counts back, so index 2 gives "3 回前".
std::string buttonTip(int i) {
    if (i == 0) return "前回";
    if (i == 1) return "前々回";
    return std::to_string(i + 1) + " 回前";
}

// One character's samples over the runs.
struct CharFigures {
    // low starts at 99.0 and falls only for a positive per-run average, so a 99.0 left there means
    // no positive sample; pastGraph tests for it.
    bool samples = false;
    std::int64_t count = 0;
    double average = 0.0;  // A(k)
    double loss = 0.0;     // L(k)
    double high = 0.0;     // H(k)
    double low = 99.0;     // W(k)
};

struct GraphData {
    std::array<CharFigures, kGraphBars> chars;
    // g is the smallest positive per-run average over all characters, t1 the largest overall
    // average, t2 the largest per-run average and t3 the largest loss; these are the scales of the
    // three graphs, and g keeps 99.0 when no run has a positive average.
    double g = 99.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
};

GraphData graphData(const DetailRecords& details) {
    GraphData d;
    const int runs = runCount(details);
    for (int k = 0; k < kGraphBars; ++k) {
        CharFigures& c = d.chars[u(k)];
        double sum = 0.0, miss = 0.0;
        for (int r = 0; r < runs; ++r) {
            const CharStat& st = details[u(r)].charStats[u(k)];
            // Damaged totals count as no samples of that run.
            if (st.count <= 0 || !std::isfinite(st.intervalSum) || !std::isfinite(st.missTimeSum)) continue;
            // high, low, g and t2 use per-run averages, while average and loss below are weighted
            // by sample count. Example: counts 2 and 8 with sums 1.0 and 2.4 give run averages 0.5
            // and 0.3, so high 0.5, low 0.3 and average 3.4 / 10 = 0.34.
            const double a = st.intervalSum / st.count;
            sum += st.intervalSum;
            miss += st.missTimeSum;
            c.count += st.count;
            c.high = std::max(c.high, a);
            if (a > 0.0) {
                c.low = std::min(c.low, a);
                d.g = std::min(d.g, a);
            }
            d.t2 = std::max(d.t2, a);
        }
        c.samples = c.count > 0;
        if (c.samples) {
            c.average = sum / static_cast<double>(c.count);
            c.loss = miss / static_cast<double>(c.count);
        }
        d.t1 = std::max(d.t1, c.average);
        d.t3 = std::max(d.t3, c.loss);
    }
    // With no loss anywhere, graph 3's scale reads 1.000 instead of 0.000 and its divisor stays
    // positive.
    if (d.t3 == 0.0) d.t3 = 1.0;
    return d;
}

// Returns 0 for a non-positive or NaN whole and for a non-finite ratio, and otherwise clamps to 0
// … 1, so bars stay inside the graph area.
double fraction(double part, double whole) {
    if (!(whole > 0.0) || !std::isfinite(part / whole)) return 0.0;
    return std::clamp(part / whole, 0.0, 1.0);
}

}  // namespace

PastTables pastTables(PracticeMode mode, const DetailRecords& details, const TopTable& table, bool levels) {
    PastTables t;
    t.runs = runCount(details);
    for (int i = 0; i < kPastRuns; ++i) {
        const DetailRecord& rec = details[u(i)];
        PastRunRow& row = t.rows[u(i)];
        const bool empty = rec.isEmpty();
        // All ten rows are formatted, empty or not; only the level and the detail button set an
        // empty record apart.
        row.time = shownNumber(rec.time, "#00.000");
        row.level = empty ? ShownLevel{"-", kPGothic} : levelOfShown(mode, rec.time, "#00.000");
        row.misses = std::to_string(rec.misses);
        for (int k = 0; k < kLaps; ++k) lapCell(mode, rec.laps[u(k)], levels, &row.laps[u(k)], &row.lapFonts[u(k)]);
        row.detailEnabled = !empty;
        row.buttonTip = buttonTip(i);
    }

    if (t.runs > 0) {
        // Averages divide by the counted runs, not by ten: with three runs, the sums over records
        // 0 … 2 are divided by 3.
        const double n = t.runs;
        double time = 0.0, misses = 0.0;
        std::array<double, kLaps> laps{};
        for (int r = 0; r < t.runs; ++r) {
            time += details[u(r)].time;
            misses += details[u(r)].misses;
            for (int k = 0; k < kLaps; ++k) laps[u(k)] += details[u(r)].laps[u(k)];
        }
        PastAverages& a = t.averages;
        a.shown = true;
        a.time = shownNumber(time / n, "#0.000");
        a.level = levelOfShown(mode, time / n, "#.000");
        a.misses = shownNumber(misses / n, "#0.0");
        for (int k = 0; k < kLaps; ++k) lapCell(mode, laps[u(k)] / n, levels, &a.laps[u(k)], &a.lapFonts[u(k)]);
    }

    std::vector<std::string> timeKeys(kPastRuns), lapKeys(kPastRuns);
    const PlaceList best = table.bestLaps();
    for (int i = 0; i < kPastRuns; ++i) {
        const TopRecord& r = table[i];
        TopTenRow& row = t.top10[u(i)];
        // A top-table entry is shown only when its time is showable and at most 999 s; otherwise
        // the row keeps empty strings.
        if (isShowable(r.time) && r.time <= 999.0f) {
            row.time = formatNumber(r.time, "#0.000");
            row.level = levelOfShown(mode, r.time, "#0.000");
            row.misses = std::to_string(r.misses);
        }
        // The tie keys are the shown texts, so times that format to the same three decimals
        // compare as equal.
        timeKeys[u(i)] = row.time;
        LapTenRow& lap = t.lap10[u(i)];
        lapKeys[u(i)] = shownNumber(best[u(i)], "#0.000");
        lapCell(mode, best[u(i)], levels, &lap.lap, &lap.font);
    }
    const auto timeNumbers = tieNumbers(timeKeys), lapNumbers = tieNumbers(lapKeys);
    for (int i = 0; i < kPastRuns; ++i) {
        t.top10[u(i)].number = timeNumbers[u(i)];
        t.lap10[u(i)].number = lapNumbers[u(i)];
    }
    return t;
}

std::array<std::string, kGraphBars> graphWords(PracticeMode mode, LetterCase letterCase) {
    std::array<std::string, kGraphBars> words;
    // Digit practice labels bars 0 … 9 and 28; bars 10 … 27 keep empty labels and pastGraph hides
    // them.
    if (mode == PracticeMode::Digits) {
        for (int k = 0; k < 10; ++k) words[u(k)] = std::string(1, static_cast<char>('0' + k));
        words[28] = "sp";
        return words;
    }
    if (mode == PracticeMode::AllKeys) {
        // Each printable ASCII character from '!' to '~' goes to the slot StatisticsSlot gives it.
        // '&' is looked up as kAmpersandCell but labelled with a plain '&'. A character with no
        // slot, or with a slot beyond the bars, gets no label.
        for (int c = 33; c < 127; ++c) {
            const std::string cell = c == '&' ? std::string(kAmpersandCell) : std::string(1, static_cast<char>(c));
            if (auto slot = StatisticsSlot(mode, letterCase, cell); slot && *slot < kGraphBars)
                words[u(*slot)] = std::string(1, static_cast<char>(c));
        }
        return words;
    }
    // Small letters are used only for letters-only practice in small case; mixed-case practice is
    // labelled with capitals.
    const char first = mode == PracticeMode::LettersOnly && letterCase == LetterCase::Small ? 'a' : 'A';
    for (int k = 0; k < 26; ++k) words[u(k)] = std::string(1, static_cast<char>(first + k));
    words[26] = ",";
    words[27] = ".";
    words[28] = "sp";
    return words;
}

std::array<std::string, 2> strongWeakCaptions(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::AllKeys: return {"得意記号", "苦手記号"};
    case PracticeMode::Digits: return {"得意数字", "苦手数字"};
    default: return {"得意文字", "苦手文字"};
    }
}

Graph pastGraph(PracticeMode mode, LetterCase letterCase, const DetailRecords& details, int number) {
    const GraphData d = graphData(details);
    const bool digits = mode == PracticeMode::Digits;
    // Digit practice has no characters at bars 10 … 27, so those bars stay hidden in all three
    // graphs.
    auto unused = [&](int k) { return digits && k >= 10 && k <= 27; };
    Graph g;
    g.number = number;
    g.frame = "Graph " + std::to_string(number);
    // Graph 3 returns early and sets no word tips and no strong or weak characters. Every bar is
    // red and stands on the bottom, so its top is 1 minus its height.
    if (number == 3) {
        g.title = "平均ﾀｲﾑﾛｽ";
        g.bottom = "0";
        g.top = formatNumber(d.t3, "#0.000");
        for (int k = 0; k < kGraphBars; ++k) {
            const CharFigures& c = d.chars[u(k)];
            GraphBar& b = g.bars[u(k)];
            b.colour = BarColour::Red;
            b.visible = c.loss > 0.0 && !unused(k);
            b.height = fraction(c.loss, d.t3);
            b.top = 1.0 - b.height;
            b.tip = "平均 " + formatNumber(c.loss, "#0.000") + "秒タイムロス";
        }
        return g;
    }

    g.title = number == 1 ? "平均タイム" : "ﾀｲﾑのﾚﾝｼﾞ";
    g.bottom = formatNumber(d.g, "#0.000");
    g.top = formatNumber(number == 1 ? d.t1 : d.t2, "#0.000");
    for (int k = 0; k < kGraphBars; ++k) {
        const CharFigures& c = d.chars[u(k)];
        GraphBar& b = g.bars[u(k)];
        if (number == 1) {
            // An unsampled character is drawn from g, which gives height 0. Example: g = 0.2, t1 =
            // 0.6 and an average of 0.4 give height 0.5 and top 0.5.
            const double a = c.samples ? c.average : d.g;
            b.visible = c.samples;
            b.height = fraction(a - d.g, d.t1 - d.g);
            b.top = 1.0 - b.height;
            b.tip = "平均 " + formatNumber(a, "#0.000") + "秒";
        } else {
            // Graph 2 spans each character's fastest to slowest run. Example: g = 0.2, t2 = 0.7,
            // low 0.3 and high 0.5 give top 0.4 and height 0.4. The 99.0 test hides a character
            // whose runs all averaged 0.
            b.visible = c.samples && c.low != 99.0;
            b.top = fraction(d.t2 - c.high, d.t2 - d.g);
            b.height = fraction(c.high - c.low, d.t2 - d.g);
            b.tip = formatNumber(c.low, "#0.000") + "秒 - " + formatNumber(c.high, "#0.000") + "秒";
        }
        if (unused(k)) b.visible = false;
    }

    // Strong and weak: ascending by average, ties to the lower entry.
    std::array<int, kGraphBars> order;
    std::iota(order.begin(), order.end(), 0);
    // Unsampled characters sort by g in graph 1 and by 0 in graph 2, so in graph 2 they come
    // first.
    auto key = [&](int k) {
        const CharFigures& c = d.chars[u(k)];
        return c.samples ? c.average : (number == 1 ? d.g : 0.0);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    const auto words = graphWords(mode, letterCase);
    const int strongBars = digits ? 2 : 5;
    const int firstWeakBar = digits ? 27 : 24;
    // s ranks only sampled characters, so the word tips read 1 位, 2 位 … without gaps. The first
    // five sampled characters fill the strong box, but in digit practice only the first two are
    // coloured strong.
    int s = 0;
    for (int j = 0; j < kGraphBars; ++j) {
        const int k = order[u(j)];
        const CharFigures& c = d.chars[u(k)];
        if (c.samples) {
            ++s;
            g.wordTips[u(k)] = std::to_string(s) + " 位 ｻﾝﾌﾟﾙ数(" + std::to_string(c.count) + ")";
            if (s <= 5) g.strong[u(s - 1)] = words[u(k)];
            if (s <= strongBars) g.bars[u(k)].colour = BarColour::Strong;
        } else {
            g.wordTips[u(k)] = "ｻﾝﾌﾟﾙなし";
        }
        // The weak box takes the last five sort positions, sampled or not, with the slowest first:
        // j = 28 goes to index 0 and j = 24 to index 4. A bar in both the strong and weak ranges
        // ends Weak, because that colour is set last.
        if (j >= 24) g.weak[u(28 - j)] = words[u(k)];
        if (j >= firstWeakBar) g.bars[u(k)].colour = BarColour::Weak;
    }
    return g;
}

}  // namespace kf
