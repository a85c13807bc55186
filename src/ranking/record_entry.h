#pragma once
// The record entry: the user's best record of each mode and the handle become
// the entry text that the user mails to the ranking, with a check number
// computed from the records alone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/top_record.h"
#include "ranking/ranking_points.h"

namespace kf::national {

// What the entry takes from a mode's top table.
struct EntryModeInput {
    TopRecord best;                // slot 0
    std::int32_t newBestMark = 0;  // misses of slot 107
};
struct EntryInput {
    std::array<EntryModeInput, 4> modes;  // kListModes order
    std::array<float, 5> keyUse{};        // laps of slot 106 of the digits table
};

struct EntryValues {
    std::array<std::string, 4> timeTexts;  // "#0.000", or "- " without a record
    std::array<std::string, 4> levels;     // level code or "-"
    bool anyRecord = false;
    std::int64_t points = 0;
    std::string overallLevel;  // "-" unless every mode has a record
    std::string date;          // the latest best date, as text
    std::string keyboardKind;  // "（テンキーE）" …
    std::string checkNumber;
};

bool hasEntryRecord(float seconds);  // 0 < t ≤ 998
EntryValues entryValues(const EntryInput& input);

// Keys the digits mode's best was typed with: main-row digits, keypad digits,
// separators by Space, Enter and keypad "+".
std::string keyboardKind(const std::array<float, 5>& keyUse);

// Two to six digits; the same records always give the same number.
std::string checkNumber(std::int64_t points, const std::array<float, 4>& bestTimes,
                        const std::array<std::int32_t, 4>& newBestMarks);

inline constexpr std::string_view kNoRecordText = "記録がありません。";
inline constexpr std::string_view kEntryVersionLine = "【キーフォルン】ver2.2.1";

// Text1 of the entry screen: the preview with "XXXXXX" for the check number,
// or "記録がありません。". Lines end in CR LF.
std::string previewText(const EntryValues& values, const std::string& handle);
// The text put on the clipboard.
std::string entryText(const EntryValues& values, const std::string& handle, bool update, bool copyOnly,
                      const std::string& mailAddress);

// The ranking's layout holds 15 half-width or 10 full-width characters: a
// half-width character (one byte in code page 932) takes 2 of these units, a
// full-width one 3, and mixed handles share the 30.
constexpr std::size_t kMaxHandleWidth = 30;
std::size_t handleWidth(std::string_view handle);
inline constexpr std::string_view kHandleTooLongMessage =
    "掲載名は半角英数１５文字以内、全角日本語１０文字以内で入力してください。";
enum class HandleProblem { None, Empty, TooLong, NotStorable };
// Spaces only count as empty; characters code page 932 cannot hold are refused.
HandleProblem checkHandle(std::string_view handle);

}  // namespace kf::national
