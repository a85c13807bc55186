/*
 * Builds the texts, colours, marks and figures of the record-detail screen from one DetailRecord,
 * optionally against a TopTable and the first ten records of the same set. computeDetailFigures
 * fills a single DetailFigures by running the helpers in a fixed order, because later ones read
 * what earlier ones wrote: the grid fills cm and the cells, levels sets the average, the speed
 * windows set the speeds, and stability, the fastest and slowest lists and the projections use
 * them. Any failing step sets failed and returns at once, leaving the later fields at their
 * defaults. detailCaptions and strokeFigure stand on their own.
 */
#include "analysis/detail_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format.h"

namespace kf {
namespace {

// Any value outside the four modes gets no suffix.
std::string_view captionSuffix(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return " 〔 大（小）文字のみ 〕";
    case PracticeMode::MixedCase: return " 〔 大文字小文字混在 〕";
    case PracticeMode::AllKeys: return " 〔 すべてのキー 〕 ";
    case PracticeMode::Digits: return " 〔 数字 〕";
    }
    return "";
}

std::string externalCaption(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "最高記録詳細 〔 大（小）文字のみ 〕 - 外部リプレイファイル";
    case PracticeMode::MixedCase: return "最高記録詳細 〔 大文字小文字混在 〕 - 外部リプレイファイル";
    case PracticeMode::AllKeys: return "最高記録詳細 〔 すべてのキー 〕 - 外部リプレイファイル";
    case PracticeMode::Digits: return "最高記録詳細 〔 数字 〕 - 外部リプレイファイル";
    }
    return "";
}

// Writes each decimal digit of n in full width, so 10 gives "１０"; detailCaptions only passes n + 1
// with n at least 2.
std::string fullWidthDigits(int n) {
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string out;
    for (char c : std::to_string(n)) out += digits[c - '0'];
    return out;
}

// Shows a zero-based rank one-based, right-aligned in three columns, so rank 0 gives "  1" and no
// rank gives "  -" of the same width.
std::string rankPart(std::optional<int> rank) {
    return rank ? alignRight(std::to_string(*rank + 1), 3) : std::string("  -");
}

// First ranked entry the time reaches (with the tolerance of the projections).
std::optional<int> tableRank(const TopTable* table, double time, double tolerance) {
    // A null table has no rank at all, unlike rankAndLoss, which shows "1 位" without a table.
    if (!table) return std::nullopt;
    // Scans from the first entry and stops at the first whose time the given time is within
    // tolerance of or below: 26.0 against 24.5 and 26.125 gives index 1.
    for (int i = 0; i < kRankedEntries; ++i)
        if (time <= static_cast<double>((*table)[i].time) + tolerance) return i;
    return std::nullopt;
}

// Rounds to three places first, so the grade and the rank are judged on the shown value; the
// 0.0001 tolerance keeps a shown time equal to a float table time, such as 30.3 stored as
// 30.2999992, from missing that entry.
std::string projectionText(PracticeMode mode, const TopTable* table, double value) {
    const double t = roundShown(value, 3);
    return formatNumber(t, "##0.000") + "秒 " + alignRight(GradeTime(mode, t).code, 2) +
           rankPart(tableRank(table, t, 0.0001));
}

}  // namespace

// Returns the window caption and the short label. Past10 counts back from the last run: n 0 or
// below is the previous run, 1 the one before, and n 4 gives "５ 回前の記録詳細" and "5 回前". External
// skips the suffix because its caption already names the mode; an unknown source gives two empty
// strings.
DetailCaptions detailCaptions(PracticeMode mode, DetailSource source, int n) {
    const std::string suffix(captionSuffix(mode));
    switch (source) {
    case DetailSource::AfterRun: return {suffix + "記録詳細", "今回"};
    case DetailSource::Past10:
        if (n <= 0) return {suffix + "前回の記録詳細 ", "前回"};
        if (n == 1) return {suffix + "前々回の記録詳細", "前々回"};
        return {suffix + fullWidthDigits(n + 1) + " 回前の記録詳細", std::to_string(n + 1) + " 回前"};
    case DetailSource::BestRecord: return {suffix + "最高記録詳細", "最高記録"};
    case DetailSource::FewMissBest: return {suffix + "１-２ミス最高記録詳細", "１-２ミス最高記録"};
    case DetailSource::NoMissBest: return {suffix + "ノーミス最高記録詳細", "ノーミス最高記録"};
    case DetailSource::External: return {externalCaption(mode), "今回"};
    }
    return {};
}

// Works on 200 strokes: 25 s gives 0.125 秒/打 or 8.00 打/秒.
std::pair<std::string, std::string> strokeFigure(float time, bool secondsPerStroke) {
    if (secondsPerStroke) return {formatNumber(time / 200.0f, "##0.000"), "秒/打 [F3]"};
    return {formatNumber(200.0f / time, "##0.00"), "打/秒 [F3]"};
}

namespace {

// Called with external true when no table is given: the colour then uses Capitals whatever the
// letter case, and the blue caption and the letter legend stay.
void modeLooks(DetailFigures& f, PracticeMode mode, LetterCase letterCase, bool external) {
    f.modeColour = external ? modeColour(mode, LetterCase::Capitals) : modeColour(mode, letterCase);
    f.speedCaption = "平均速度（青） ：";
    f.legend = {"速く打った文字", "遅く打った文字", "ミスした文字"};
    if (external) return;
    if (mode == PracticeMode::MixedCase) f.speedCaption = "平均速度（緑） ：";
    if (mode == PracticeMode::Digits) {
        f.speedCaption = "平均速度（黒） ：";
        f.legend = {"速く打った数字", "遅く打った数字", "ミスした数字"};
    }
}

// An empty or damaged record has no figures: nullptr.
const DetailRecord* shownRecord(const DetailInput& in) {
    // Null when there is no record set, the slot is outside 0 … kDetailRecords − 1, or the record
    // is empty, has an implausible time or cannot be a record; every later step may then assume
    // in.records is set.
    if (!in.records || in.slot < 0 || in.slot >= kDetailRecords) return nullptr;
    const DetailRecord& r = (*in.records)[static_cast<std::size_t>(in.slot)];
    return r.isEmpty() || !isPlausibleRunTime(in.mode, r.time) || !detailRecordPossible(r) ? nullptr : &r;
}

// Without a table the rank is "1 位" and rankedInTable keeps its default. The loss adds the miss
// times of the kLaps × kLapLength first keys, and the no-miss time is the run time less that loss,
// rounded to three places: 25.000 with 0.400 lost gives 24.600, then graded and ranked with the
// projections' tolerance.
void rankAndLoss(DetailFigures& f, const DetailRecord& r, PracticeMode mode, const TopTable* table) {
    const float T = r.time;
    if (!table) {
        f.rank = "1 位";
    } else {
        const auto i = tableRank(table, T, 0.0);
        f.rank = i ? std::to_string(*i + 1) + " 位" : "- 位";
        f.rankedInTable = i.has_value();
    }
    float loss = 0.0f;
    for (int g = 0; g < kLaps; ++g) {
        float part = 0.0f;
        for (int i = g * kLapLength; i < (g + 1) * kLapLength; ++i) part += r.missTimes[i];
        loss += part;
    }
    f.lossText = formatNumber(loss, "#0.000") + "秒 ロス";
    const double n = shownValue(T - loss, 3);
    f.noMissText = formatNumber(n, "##0.000") + "秒 " + alignRight(GradeTime(mode, n).code, 2) +
                   (table ? rankPart(tableRank(table, n, 0.0001)) : std::string("  -"));
}

// A strokeUnit of 1 shows seconds per stroke, 0 strokes per second; any other value leaves the
// stroke fields empty.
void timeTexts(DetailFigures& f, const DetailRecord& r, int strokeUnit) {
    for (int j = 0; j < kLaps; ++j) f.lapTexts[j] = formatNumber(r.laps[j], "#0.000");
    f.timeText = formatNumber(r.time, "#0.000") + " 秒";
    if (strokeUnit == 1 || strokeUnit == 0) {
        auto [value, unit] = strokeFigure(r.time, strokeUnit == 1);
        f.strokeValue = value;
        f.strokeUnit = unit;
    }
    f.missText = "ミス　" + std::to_string(r.misses) + " 回";
}

// The grid and the cumulative milliseconds; false when the times cannot come from a clock.
bool keystrokeGrid(DetailFigures& f, const DetailRecord& r) {
    // Each key adds its interval in milliseconds to the previous rounded total and is rounded
    // again, so cm holds whole milliseconds since the start: 0.15 and 0.16 give 150 and 310. A
    // total that is not finite or leaves the int32 range stops the grid part-filled and fails the
    // figures.
    std::int64_t cm = 0;
    for (int i = 0; i < kDrillLength; ++i) {
        const double next = static_cast<double>(r.intervals[i]) * 1000.0 + static_cast<double>(cm);
        if (!std::isfinite(next) || next > std::numeric_limits<std::int32_t>::max() ||
            next < std::numeric_limits<std::int32_t>::min())
            return false;
        cm = roundToWhole(next);
        f.cm[i] = static_cast<std::int32_t>(cm);

        KeystrokeCell& c = f.cells[i];
        c.text = r.chars[i];
        c.missed = r.missTimes[i] > 0.0f;
        c.tooltip = formatNumber(r.intervals[i], "#0.000") +
                    (r.missTimes[i] == 0.0f ? std::string("秒") : "(" + formatNumber(r.missTimes[i], "#0.000") + ")秒");
        // Red for a miss is set last, so it wins over the white of a space cell.
        c.ink = f.modeColour;
        if (c.text == kSpaceCell) c.ink = colours::kWhite;
        if (c.missed) c.ink = colours::kRed;
    }
    return true;
}

// A lap is graded as five times its length, the full run it would make. The average is 12000 /
// time: 25 s gives 480.0.
void levels(DetailFigures& f, const DetailRecord& r, PracticeMode mode) {
    f.grade = gradeShown(mode, r.time);
    for (int j = 0; j < kLaps; ++j) f.lapLevels[j] = GradeTime(mode, static_cast<double>(r.laps[j]) * 5.0);
    f.average = 12000.0f / r.time;
    f.averageText = formatNumber(f.average, "#0.0");
}

// The fastest and slowest ten keys: running single-precision window sums,
// strict comparisons. False when a window took no time.
bool speedWindows(DetailFigures& f, const DetailRecord& r, PracticeMode mode) {
    // The first window covers keys 0 … 9; each step drops key k − 10 and adds key k, so the window
    // ending at k starts at k − 9. Strict comparisons keep the earliest of equal windows, and when
    // the first window is itself the extreme the start fields keep their defaults.
    float sum = 0.0f;
    for (int i = 0; i < 10; ++i) sum += r.intervals[i];
    float smallest = sum, largest = sum;
    for (int k = 10; k < kDrillLength; ++k) {
        sum = sum - r.intervals[k - 10] + r.intervals[k];
        if (sum < smallest) {
            smallest = sum;
            f.topWindowStart = k - 9;
        }
        if (sum > largest) {
            largest = sum;
            f.worstWindowStart = k - 9;
        }
    }
    if (smallest == 0.0f || largest == 0.0f) return false;
    // A speed is 600 over the ten-key time, so 1.5 s gives 400.0, and 12000 / 400 grades it as a
    // 30 s run; averageFraction places the average speed between the slowest and the fastest as 0
    // … 1.
    f.topSpeed = 600.0f / smallest;
    f.worstSpeed = 600.0f / largest;
    f.spread = f.topSpeed - f.worstSpeed;
    if (f.spread == 0.0f || !std::isfinite(f.spread)) return false;
    f.topText = formatNumber(f.topSpeed, "#0.0");
    f.worstText = formatNumber(f.worstSpeed, "#0.0");
    f.worstLevel = GradeTime(mode, 12000.0 / f.worstSpeed);
    f.topLevel = GradeTime(mode, 12000.0 / f.topSpeed);
    f.averageFraction = (static_cast<double>(f.average) - f.worstSpeed) / f.spread;
    return true;
}

// Three percentages. The laps: mean lap less the largest deviation from it, over the mean, so laps
// of mean 5.0 with the farthest 0.25 off give 95.0%. The speed: the average less the distance of
// the top speed from it, over the average. Then the slowest speed over the average. The first two
// show "0.0%" when not positive.
void stability(DetailFigures& f, const DetailRecord& r) {
    auto percent = [](double v) { return formatNumber(v, "#0.0") + "%"; };
    const float m = r.time / 5.0f;
    float dev = 0.0f;
    for (float lap : r.laps) dev = std::max(dev, std::fabs(lap - m));
    f.stability[0] = m - dev <= 0.0f ? "0.0%" : percent((m - dev) * 100.0 / m);
    const float d = std::fabs(f.topSpeed - f.average);
    f.stability[1] = f.average - d <= 0.0f ? "0.0%" : percent((f.average - d) * 100.0 / f.average);
    f.stability[2] = percent(f.worstSpeed * 100.0 / f.average);
}

// Rank marks against the top table's ten-place lists.
void listMarks(DetailFigures& f, const DetailRecord& r, const TopTable& table) {
    // Places are tried from last to first, so when a value repeats in the list the best place is
    // the one kept; the match is exact float equality.
    const PlaceList laps = table.bestLaps();
    bool any = false;
    for (int j = 0; j < kLaps; ++j) {
        for (int p = kListPlaces - 1; p >= 0; --p)
            if (laps[p] == r.laps[j]) f.lapMarks[j] = {std::to_string(p + 1), kBlueMark};
    }
    const double lapBound = static_cast<double>(table[0].time) / 5.0;
    for (int j = 0; j < kLaps; ++j) {
        // A lap with no place that is still faster than a fifth of the table's first time is
        // marked "+".
        if (f.lapMarks[j].text.empty() && r.laps[j] < lapBound) f.lapMarks[j] = {"+", kButtonText};
        any = any || !f.lapMarks[j].text.empty();
    }
    // With no mark at all, "*" goes to the fastest lap: the fixed-width "00.000" text makes the
    // string order follow the number order below 100 s, and the appended index lets the earlier of
    // equal laps win.
    if (!any) {
        int best = 0;
        std::string bestKey;
        for (int j = 0; j < kLaps; ++j) {
            std::string key = formatNumber(r.laps[j], "00.000") + std::to_string(j);
            if (j == 0 || key < bestKey) {
                bestKey = key;
                best = j;
            }
        }
        f.lapMarks[best] = {"*", kButtonText};
    }
    // Speed places are matched on the shown text, each list value divided by 1000 and cut to one
    // decimal, not on exact values.
    auto speedRank = [](const PlaceList& list, const std::string& text) {
        std::string out;
        for (int p = kListPlaces - 1; p >= 0; --p)
            if (formatNumber(list[p] / 1000.0f, "#0.0") == text) out = std::to_string(p + 1);
        return out;
    };
    f.topRank = speedRank(table.topSpeedList(), f.topText);
    f.worstRank = speedRank(table.slowSpeedList(), f.worstText);
    const PlaceList first = table.firstKeyList();
    for (int p = kListPlaces - 1; p >= 0; --p)
        if (first[p] == r.intervals[0]) {
            f.firstKeyRank = std::to_string(p + 1);
            f.showFirstKeyTag = true;
        }
}

// The ten fastest and ten slowest keys, picked from copies of the intervals.
void fastestAndSlowest(DetailFigures& f, const DetailRecord& r) {
    auto listed = [&](int i) {
        ListedKeystroke l;
        l.index = i;
        l.text = r.chars[i];
        l.timeText = " " + formatNumber(r.intervals[i], "#0.000");
        l.ink = r.chars[i] == kSpaceCell ? colours::kWhite : f.modeColour;
        if (r.missTimes[i] > 0.0f) l.ink = colours::kRed;
        return l;
    };
    // Fastest keys are picked by strict "<", so the earliest of equal intervals comes first. A
    // picked key is set to 99 in the fast copy so it is not picked again, and to 0 in the slow
    // copy so it is never also listed as slowest. Intervals of 99 or more are never fast and zero
    // intervals never slow; when keys run out, the remaining places keep their defaults.
    std::array<float, kDrillLength> fast = r.intervals, slow = r.intervals;
    for (int k = 0; k < 10; ++k) {
        float best = 99.0f;
        int at = -1;
        for (int i = 0; i < kDrillLength; ++i)
            if (fast[i] < best) {
                best = fast[i];
                at = i;
            }
        if (at < 0) break;
        fast[at] = 99.0f;
        slow[at] = 0.0f;
        f.fastest[k] = listed(at);
        f.cells[at].back = kFastCellBack;
    }
    for (int k = 0; k < 10; ++k) {
        float worst = 0.0f;
        int at = -1;
        for (int i = 0; i < kDrillLength; ++i)
            if (slow[i] > worst) {
                worst = slow[i];
                at = i;
            }
        if (at < 0) break;
        slow[at] = 0.0f;
        f.slowest[k] = listed(at);
        f.cells[at].back = kSlowCellBack;
    }
}

// The runs of slots 0 … 9; a damaged slot counts as empty.
void pastAverage(DetailFigures& f, const DetailRecords& records, PracticeMode mode) {
    float timeSum = 0.0f;
    long misses = 0;
    int n = 0, firstEmpty = -1;
    // The caption counts up to the first empty slot while the average takes every non-empty slot:
    // slots 0–3 filled and 4 empty give "過去4回の平均", with a later filled slot still in the average.
    for (int i = 0; i < 10; ++i) {
        const DetailRecord& p = records[static_cast<std::size_t>(i)];
        if (p.isEmpty()) {
            if (firstEmpty < 0) firstEmpty = i;
            continue;
        }
        timeSum += p.time;
        misses += p.misses;
        ++n;
    }
    f.pastCaption = firstEmpty < 0 ? "過去10回の平均" : "過去" + std::to_string(firstEmpty) + "回の平均";
    if (n == 0) return;
    const float avg = timeSum / static_cast<float>(n);
    f.pastTime = formatNumber(avg, "#0.000") + " 秒";
    f.pastMisses = "ミス " + formatNumber(static_cast<double>(misses) / n, "#0.0") + " 回";
    f.pastLevel = gradeShown(mode, avg);
    f.pastShown = true;
}

// The fastest pace held from the start, in each half, and the time it projects.
void projections(DetailFigures& f, PracticeMode mode, const TopTable* table) {
    // The pace up to key i is cm[i] / (i + 1) milliseconds per key; the lowest pace in the range
    // wins, the earliest on a tie, and the fallback stays when no pace is under 1000000. The first
    // half looks at keys 9 … 99, so at least ten keys count; the second at 100 … 199, still timed
    // from the start.
    auto bestPace = [&](int from, int to, int fallback) {
        double best = 1000000.0;
        int at = fallback;
        for (int i = from; i <= to; ++i) {
            const double pace = static_cast<double>(f.cm[i]) / (i + 1);
            if (pace < best) {
                best = pace;
                at = i;
            }
        }
        return at;
    };
    f.k1 = bestPace(9, 99, 9);
    f.k2 = bestPace(100, 199, 100);
    // Milliseconds per key × 0.2 is the seconds of 200 keys: cm[49] = 7500 gives 150 ms per key
    // and a projected 30.000.
    auto projection = [&](int k) { return projectionText(mode, table, static_cast<double>(f.cm[k]) * 0.2 / (k + 1)); };
    f.firstHalfText = projection(f.k1);
    f.secondHalfText = projection(f.k2);
}

}  // namespace

// Records that no clock can give fail the opening instead of producing
// figures from garbage.
DetailFigures computeDetailFigures(const DetailInput& in) {
    DetailFigures f;
    // The looks are set before the record is checked, so failed figures still carry their colour,
    // caption and legend; the rank, loss and time texts likewise stay when the grid or the speed
    // windows fail later.
    modeLooks(f, in.mode, in.letterCase, in.table == nullptr);
    const DetailRecord* record = shownRecord(in);
    if (!record) {
        f.failed = true;
        return f;
    }
    const DetailRecord& r = *record;
    rankAndLoss(f, r, in.mode, in.table);
    timeTexts(f, r, in.strokeFigure);
    if (!keystrokeGrid(f, r)) {
        f.failed = true;
        return f;
    }
    levels(f, r, in.mode);
    if (!speedWindows(f, r, in.mode)) {
        f.failed = true;
        return f;
    }
    stability(f, r);
    if (in.table) listMarks(f, r, *in.table);
    float cs = 0.0f;
    // Cumulative seconds are summed in float from the raw intervals, unlike cm, which is rounded
    // to milliseconds at every key.
    for (int i = 0; i < kDrillLength; ++i) f.cs[i] = cs = r.intervals[i] + cs;
    // Runs after the grid, since it sets the backs of cells the grid has filled.
    fastestAndSlowest(f, r);
    pastAverage(f, *in.records, in.mode);
    projections(f, in.mode, in.table);
    return f;
}

}  // namespace kf
