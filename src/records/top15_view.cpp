/*
 * Turns a prepared top table into the texts, fonts and marks of the top-15 screen. The fifteen
 * rows get ranks from tieNumbers over the exact stored times, plus underlines for laps equal to a
 * best lap and for the fewest-misses row. In the Speed view a time becomes 12000 / time and each
 * lap becomes a level code. The four ten-place lists are filled the same way, with ties judged on
 * three decimals. The possible time and the post-run red marks are also derived from the table.
 */
#include "records/top15_view.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "practice/grading.h"

namespace kf {

namespace {

// Built once from the font constant and used as the default font of lap and list cells.
const std::string kPGothic(kProportionalGothicFont);

// The exact stored time as a key, or "" for an empty entry.
std::string timeKey(float time) {
    // Any time of 999 or more, and NaN (for which the comparison is false), gives the empty key.
    // to_chars writes the shortest text that reads back as the same float, so two keys match only
    // when the floats are equal; 12.5f gives "12.5".
    if (!(time < 999.0f) || !isShowable(time)) return {};
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, time);
    return std::string(buf, r.ptr);
}

// A time is empty when it cannot be shown, when it rounds to "999.9" (999.86 does), or when it
// lies above 999.9.
bool isEmptyTime(float time) { return !isShowable(time) || formatNumber(time, "#00.0") == "999.9" || time > 999.9f; }

}  // namespace

std::array<Top15Row, kTop15Rows> top15Rows(PracticeMode mode, const TopTable& table, bool speedView) {
    std::array<Top15Row, kTop15Rows> rows;
    std::vector<std::string> keys;
    for (int i = 0; i < kTop15Rows; ++i) keys.push_back(timeKey(table[i].time));
    const std::vector<std::string> ranks = tieNumbers(keys);
    const PlaceList best = table.bestLaps();

    // Fewest misses among the filled rows; with equal counts the higher row.
    int fewest = -1;
    for (int i = 0; i < kTop15Rows; ++i) {
        const TopRecord& r = table[i];
        if (r.laps[0] == 0.0f || !isShowable(r.laps[0])) continue;
        if (fewest < 0 || r.misses < table[fewest].misses) fewest = i;
    }

    for (int i = 0; i < kTop15Rows; ++i) {
        const TopRecord& r = table[i];
        Top15Row& row = rows[static_cast<std::size_t>(i)];
        row.rank = ranks[static_cast<std::size_t>(i)];
        row.date = r.date;
        const bool empty = isEmptyTime(r.time);
        for (int k = 0; k < kLaps; ++k) {
            const float lap = r.laps[static_cast<std::size_t>(k)];
            bool underlined = false;
            // A zero lap is never underlined, even when the best-lap list holds zeros.
            if (lap != 0.0f)
                for (float b : best) underlined = underlined || b == lap;
            row.lapUnderlined[static_cast<std::size_t>(k)] = underlined;
        }
        row.missUnderlined = i == fewest;

        if (speedView) {
            // A nameless row keeps the rank, date and underline marks already set and shows
            // nothing else.
            if (r.name.empty()) continue;
            row.name = r.name;
            // A time of 40.0 shows as "300.0".
            if (!empty) row.time = formatNumber(12000.0 / r.time, "#00.0");
            const ShownLevel level = levelOfShown(mode, r.time, "#00.000");
            if (level.code != kNoLevel) row.level = level;
            for (int k = 0; k < kLaps; ++k) {
                const float lap = r.laps[static_cast<std::size_t>(k)];
                if (!isShowable(lap) || lap == 0.0f) continue;
                // A lap is graded as a whole run of five such laps: lap 8.0 is graded as 40.0.
                const ShownLevel l = levelOf(mode, 5.0 * lap);
                row.laps[static_cast<std::size_t>(k)] = l.code;
                row.lapFonts[static_cast<std::size_t>(k)] = l.font;
            }
            // Misses show only when the fifth lap has a text, that is, for a complete run.
            if (!row.laps[4].empty()) row.misses = formatNumber(r.misses, "#0");
            continue;
        }

        row.name = r.name;
        if (!empty) {
            row.time = formatNumber(r.time, "#00.0");
            row.timeTip = formatNumber(r.time, "#00.000");
        }
        const ShownLevel level = levelOfShown(mode, r.time, "#00.000");
        if (level.code != kNoLevel) row.level = level;
        for (int k = 0; k < kLaps; ++k) {
            const float lap = r.laps[static_cast<std::size_t>(k)];
            const std::string text = shownNumber(lap, "#0.0");
            // A lap that formats to "0.0" (under 0.05) stays blank, like an unshowable one.
            if (text.empty() || text == "0.0") continue;
            row.laps[static_cast<std::size_t>(k)] = text;
            row.lapTips[static_cast<std::size_t>(k)] = formatNumber(lap, "#0.000");
            row.lapFonts[static_cast<std::size_t>(k)] = kPGothic;
        }
        if (!row.laps[4].empty()) row.misses = formatNumber(r.misses, "#0");
    }
    return rows;
}

// Each call steps one list further in the cycle; after FirstKey it returns to Laps.
TopList nextList(TopList list) {
    switch (list) {
    case TopList::Laps: return TopList::TopSpeed;
    case TopList::TopSpeed: return TopList::SlowSpeed;
    case TopList::SlowSpeed: return TopList::FirstKey;
    case TopList::FirstKey: return TopList::Laps;
    }
    return TopList::Laps;
}

ListTexts listTexts(TopList list) {
    switch (list) {
    case TopList::Laps: return {"Lap 10", "ラップTop10", "トップスピードTop10へ", true};
    case TopList::TopSpeed: return {"T/S 10", "トップスピードTop10", "ワーストスピードTop10へ", true};
    case TopList::SlowSpeed: return {"W/S 10", "ワーストスピードTop10", "初速Top10へ", true};
    case TopList::FirstKey: return {"F/S 10", "初速Top10", "ラップTop10へ", false};
    }
    return {};
}

std::array<ListPlace, kListPlaces> listPlaces(PracticeMode mode, const TopTable& table, TopList list, bool levels) {
    PlaceList values{};
    switch (list) {
    case TopList::Laps: values = table.bestLaps(); break;
    case TopList::TopSpeed: values = table.topSpeedList(); break;
    case TopList::SlowSpeed: values = table.slowSpeedList(); break;
    case TopList::FirstKey: values = table.firstKeyList(); break;
    }
    // The first-key list is never shown as levels, which matches levelsPossible being false for
    // it.
    if (list == TopList::FirstKey) levels = false;

    std::array<ListPlace, kListPlaces> places;
    std::vector<std::string> keys(kListPlaces);
    for (int i = 0; i < kListPlaces; ++i) {
        ListPlace& p = places[static_cast<std::size_t>(i)];
        p.font = kPGothic;
        double v = values[static_cast<std::size_t>(i)];
        const bool speed = list == TopList::TopSpeed || list == TopList::SlowSpeed;
        // Speed list values are divided by 1000 before use; 300500 becomes 300.5.
        if (speed) v /= 1000.0;
        bool blank = !isShowable(v);
        switch (list) {
        case TopList::Laps: blank = blank || v > 99.0; break;
        case TopList::TopSpeed:
        case TopList::SlowSpeed: blank = blank || v == 0.0; break;
        case TopList::FirstKey: blank = blank || v == 0.0 || v == 999.0; break;
        }
        // A blank place keeps an empty key, empty text and the default font.
        if (blank) continue;
        // Ties compare three decimals (the tooltips of the speed lists).
        keys[static_cast<std::size_t>(i)] = formatNumber(v, "#0.000");
        if (levels) {
            // A speed list is graded on 12000 / v (v = 300 gives 40.0), the lap list on 5 × v.
            const ShownLevel l = levelOf(mode, speed ? 12000.0 / v : 5.0 * v);
            p.text = l.code;
            p.font = l.font;
            p.centred = true;
        } else if (speed) {
            p.text = formatNumber(v, "#0.0");
            p.tip = formatNumber(v, "#0.000");
        } else {
            p.text = formatNumber(v, "#0.000");
        }
    }
    // Numbering waits until every key is known, because ties span places.
    const std::vector<std::string> numbers = tieNumbers(keys);
    for (int i = 0; i < kListPlaces; ++i)
        places[static_cast<std::size_t>(i)].number = numbers[static_cast<std::size_t>(i)];
    return places;
}

PossibleTime possibleTime(PracticeMode mode, const TopTable& table) {
    const PlaceList laps = table.bestLaps();
    double sum = 0.0;
    for (int k = 0; k < kLaps; ++k) sum += laps[static_cast<std::size_t>(k)];
    // If any best lap cannot be shown, the sum cannot either, and the result is empty.
    if (!isShowable(sum)) return {};
    return {formatNumber(sum, "##0.000"), levelOfShown(mode, sum, "##0.000")};
}

std::array<bool, kListPlaces> newRunMarks(const TopTable& table, int place, TopList list) {
    std::array<bool, kListPlaces> marks{};
    if (list == TopList::Laps) {
        // A place outside the ranked entries marks nothing.
        if (place < 0 || place >= kRankedEntries) return marks;
        const PlaceList best = table.bestLaps();
        for (float lap : table[place].laps) {
            for (int j = 0; j < kListPlaces; ++j) {
                if (best[static_cast<std::size_t>(j)] == lap) {
                    marks[static_cast<std::size_t>(j)] = true;
                    // Stopping at the first match means a lap held by several places marks only
                    // the first of them.
                    break;
                }
            }
        }
        return marks;
    }
    // The speed and first-key lists take the run's place from laps 0, 1 and 2 of this slot. The
    // float is cut to an index, so 3.0 marks place 3, and a value outside 0 to under 10 marks
    // none.
    const TopRecord& last = table[LastPlacesSlot];
    const float taken = list == TopList::TopSpeed    ? last.laps[0]
                        : list == TopList::SlowSpeed ? last.laps[1]
                                                     : last.laps[2];
    if (taken >= 0.0f && taken < 10.0f) marks[static_cast<std::size_t>(taken)] = true;
    return marks;
}

std::string top15Caption(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "< 大（小）文字のみ >";
    case PracticeMode::MixedCase: return "< 大小文字混在 >";
    case PracticeMode::AllKeys: return "< すべてのキー >";
    case PracticeMode::Digits: return "< 数字 >";
    }
    return {};
}

// The digits caption has its own offset of 990; every other mode uses 540.
int top15CaptionOffset(PracticeMode mode) { return mode == PracticeMode::Digits ? 990 : 540; }

}  // namespace kf
