/*
 * Builds the record entry. entryValues gathers time texts, levels, points, the keyboard kind and
 * the check number from the four modes' best records. previewText and entryText lay those values
 * out with CR LF line ends and share recordLines for the middle lines. checkHandle vets the handle
 * for storage in code page 932 and for width. A mode counts as recorded only for times in (0,
 * 998].
 */
#include "ranking/record_entry.h"

#include "core/cp932.h"
#include "core/format.h"
#include "practice/grading.h"

namespace kf::national {

namespace {

// The check number. Each group reduces its source to 0 … 99, substitutes it
// through kSubstitution, adds its weighted new-best marks and is reduced to
// 0 … 99 again:
//   group 1: points / 10 + points            (mod 100)
//   group 2: time sum in ms / 10             (mod 100), + 3 × mark All + 7 × mark Num
//   group 3: time sum in ms / 1000           (mod 100), + 5 × mark LorS + 9 × mark LandS
// The groups are written one after another without leading zeros. Whatever
// verifies an entry must use these same constants.
constexpr std::array<int, 100> kSubstitution = {
    37, 82, 5,  64, 19, 91, 46, 0,  73, 28, 55, 10, 87, 42, 69, 24, 96, 51, 78, 33,  //
    60, 15, 2,  47, 74, 29, 56, 11, 88, 43, 70, 25, 97, 52, 79, 34, 61, 16, 83, 38,  //
    65, 20, 92, 1,  48, 75, 30, 57, 12, 89, 44, 71, 26, 98, 53, 80, 35, 62, 17, 84,  //
    39, 66, 21, 93, 6,  49, 76, 31, 58, 13, 90, 45, 72, 27, 99, 54, 81, 36, 63, 18,  //
    85, 40, 67, 22, 94, 3,  50, 77, 32, 59, 14, 86, 41, 68, 23, 95, 4,  9,  7,  8};
constexpr int kMarkWeightAll = 3, kMarkWeightNum = 7, kMarkWeightLorS = 5, kMarkWeightLandS = 9;

// Folds negative values into 0 … 99 as well, because % keeps the sign: −7 gives 93.
int mod100(std::int64_t v) { return static_cast<int>(((v % 100) + 100) % 100); }

// A recorded time gets three decimals; any other shows "- ".
std::string timeText(float t) { return hasEntryRecord(t) ? formatNumber(t, "#0.000") : std::string("- "); }

constexpr const char* kCrLf = "\r\n";

// Lines 3 … 8 of the preview and the entry text; the check number follows.
std::string recordLines(const EntryValues& v) {
    std::string s;
    s += std::string(kEntryVersionLine) + kCrLf;
    s += "★総合ポイント : " + std::to_string(v.points) + " ☆総合レベル : " + v.overallLevel + kCrLf;
    s += "◇大（小）文字のみ : " + v.timeTexts[0] + "秒 " + v.levels[0] + kCrLf;
    s += "◇大文字小文字混在 : " + v.timeTexts[1] + "秒 " + v.levels[1] + kCrLf;
    s += "◇すべてのキー : " + v.timeTexts[2] + "秒 " + v.levels[2] + kCrLf;
    s += "◇数字" + v.keyboardKind + " : " + v.timeTexts[3] + "秒 " + v.levels[3] + kCrLf;
    s += "◆達成日 : " + v.date + " ◆チェックNO.";
    return s;
}

}  // namespace

bool hasEntryRecord(float seconds) { return seconds > 0.0f && seconds <= 998.0f; }

// The five counts are rounded first. The prefix depends on the first two: a 0 in the first picks
// one text, a 0 in the second another, which wins when both are 0, and both positive pick a third.
// The suffix names the largest of the last three, later ones winning ties, and "M）" replaces it
// when two or more are above 0. Example: 10, 10, 0 gives "E）" by the tie, then "M）" because two
// are positive.
std::string keyboardKind(const std::array<float, 5>& keyUse) {
    const std::int64_t m = roundToWhole(keyUse[0]), k = roundToWhole(keyUse[1]), s = roundToWhole(keyUse[2]),
                       e = roundToWhole(keyUse[3]), p = roundToWhole(keyUse[4]);
    std::string a, b;
    if (m == 0) a = "（テンキー";
    if (k == 0) a = "（標準キー";
    if (m > 0 && k > 0) a = "（ミックス";
    if (s >= e && s >= p) b = "S）";
    if (e >= s && e >= p) b = "E）";
    if (p >= e && p >= s) b = "P）";
    if ((s > 0) + (e > 0) + (p > 0) >= 2) b = "M）";
    return a + b;
}

std::string checkNumber(std::int64_t points, const std::array<float, 4>& bestTimes,
                        const std::array<std::int32_t, 4>& newBestMarks) {
    double sum = 0.0;
    for (float t : bestTimes)
        if (hasEntryRecord(t)) sum += t;
    // Only recorded times add to the sum. Example: 30.5 and 40.25 s give 70750 ms, so group 2
    // starts from 75 and group 3 from 70. Points of 123456 give 12345 + 123456 = 135801, which is
    // index 1 for group 1. The groups have no leading zeros, so the number is 3 to 6 digits long.
    const std::int64_t ms = roundToWhole(sum * 1000.0);
    const int g1 = kSubstitution[static_cast<std::size_t>(mod100(points / 10 + points))];
    // Each mark is reduced to 0 … 99 before its weighting, and the whole group again after.
    const int g2 = mod100(kSubstitution[static_cast<std::size_t>(mod100(ms / 10))] +
                          std::int64_t(kMarkWeightAll) * mod100(newBestMarks[2]) +
                          std::int64_t(kMarkWeightNum) * mod100(newBestMarks[3]));
    const int g3 = mod100(kSubstitution[static_cast<std::size_t>(mod100(ms / 1000))] +
                          std::int64_t(kMarkWeightLorS) * mod100(newBestMarks[0]) +
                          std::int64_t(kMarkWeightLandS) * mod100(newBestMarks[1]));
    return std::to_string(g1) + std::to_string(g2) + std::to_string(g3);
}

// Times without a record become kNoTime and give 0 points, while best keeps the raw times for
// checkNumber, which filters them itself. The date is the greatest among recorded modes by its own
// comparison. Points come from the rounded sum, but the overall level grades the unrounded sum,
// and only when all four modes have a record.
EntryValues entryValues(const EntryInput& input) {
    EntryValues v;
    ModeTimes times{};
    std::array<float, 4> best{};
    std::array<std::int32_t, 4> marks{};
    bool all = true;
    for (std::size_t m = 0; m < 4; ++m) {
        const TopRecord& r = input.modes[m].best;
        const bool has = hasEntryRecord(r.time);
        v.timeTexts[m] = timeText(r.time);
        v.levels[m] = has && r.time < 999.0f ? std::string(GradeTime(kListModes[m], r.time).code) : "-";
        v.anyRecord = v.anyRecord || has;
        all = all && has;
        times[m] = has ? r.time : kNoTime;
        best[m] = r.time;
        marks[m] = input.modes[m].newBestMark;
        if (has && r.date > v.date) v.date = r.date;
    }
    v.points = OverallPoints(times);
    v.overallLevel = all ? std::string(GradePoints(pointsSum(times)).code) : "-";
    v.keyboardKind = keyboardKind(input.keyUse);
    v.checkNumber = checkNumber(v.points, best, marks);
    return v;
}

// Without any record the fixed text replaces everything; otherwise six X characters stand where
// the check number goes.
std::string previewText(const EntryValues& values, const std::string& handle) {
    if (!values.anyRecord) return std::string(kNoRecordText);
    return "◆掲載名（ハンドルネーム）: " + handle + kCrLf + kCrLf + recordLines(values) + "XXXXXX" + kCrLf;
}

// The banner opens and closes the text. With copyOnly the address line follows the closing banner,
// and the text never ends in CR LF.
std::string entryText(const EntryValues& values, const std::string& handle, bool update, bool copyOnly,
                      const std::string& mailAddress) {
    const std::string banner =
        update ? "------------　<　記録更新　>  ------------" : "------------　<　新規参加　>  ------------";
    std::string s = banner + kCrLf;
    s += "◆掲載名（ハンドルネーム） :  " + handle + kCrLf;
    s += kCrLf;
    s += recordLines(values) + values.checkNumber + kCrLf;
    s += std::string("※チェックNO.は記録の認証に使用します。") + kCrLf;
    s += banner;
    if (copyOnly) s += std::string(kCrLf) + "送付先 Address : " + mailAddress;
    return s;
}

std::size_t handleWidth(std::string_view handle) {
    // Characters plus code page 932 bytes: 1 + 1 for a half-width one, 1 + 2 for a full-width one.
    return utf8Length(handle) + cp932Length(handle);
}

// Checks run in order: empty or all spaces, then text that changes on a round trip through code
// page 932 and so cannot be stored in it, then the width limit.
HandleProblem checkHandle(std::string_view handle) {
    if (handle.find_first_not_of(' ') == std::string_view::npos) return HandleProblem::Empty;
    if (fromCp932(toCp932(handle)) != handle) return HandleProblem::NotStorable;
    if (handleWidth(handle) > kMaxHandleWidth) return HandleProblem::TooLong;
    return HandleProblem::None;
}

}  // namespace kf::national
