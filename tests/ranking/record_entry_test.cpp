/*
 * Checks the pure record-entry helpers. keyboardKind turns five key-use counts into a keyboard
 * label. entryValues turns four modes' best times, dates, new-best marks and key use into points,
 * levels, time texts, a date and a check number. previewText and entryText render those values as
 * CRLF text, and checkHandle judges a handle. The records helper builds the shared input, so most
 * tests vary only the times and dates.
 */
#include "ranking/record_entry.h"

#include <gtest/gtest.h>

namespace kf::national {
namespace {

// Fills one best time and date per mode, in the mode order the tests index by, and fixes the key
// use so that calls differ only in times and dates.
EntryInput records(std::array<float, 4> times, std::array<const char*, 4> dates = {"", "", "", ""}) {
    EntryInput in;
    for (std::size_t m = 0; m < 4; ++m) {
        in.modes[m].best.time = times[m];
        in.modes[m].best.date = dates[m];
    }
    in.keyUse = {200, 0, 20, 0, 0};
    return in;
}

TEST(RecordEntry, KeyboardKinds) {
    struct Case {
        std::array<float, 5> use;  // main row, keypad, Space, Enter, keypad "+"
        const char* kind;
    } cases[] = {
        {{120, 80, 10, 9, 0}, "（ミックスM）"},      {{0, 200, 0, 19, 0}, "（テンキーE）"},
        {{200, 0, 19, 0, 0}, "（標準キーS）"},       {{0, 200, 0, 0, 19}, "（テンキーP）"},
        {{0, 0, 0, 0, 0}, "（標準キーP）"},           // later rules win
        {{0.4f, 199.6f, 0, 19, 0}, "（テンキーE）"},  // counts taken as whole numbers
    };
    for (const Case& c : cases) EXPECT_EQ(keyboardKind(c.use), c.kind);
}

TEST(RecordEntry, RecordsInSomeModesOnly) {
    // Both 999.9 and 0.0 count as no record, so only modes 0 and 3 get a time. The overall level
    // stays "-" here, while the second call, with all four times, gets "ZF".
    const EntryValues v = entryValues(records({20.0f, 999.9f, 0.0f, 25.0f}, {"26.11.30", "", "", "26.12.01 *"}));
    EXPECT_TRUE(v.anyRecord);
    EXPECT_EQ(v.points, 480000 + 226000);
    EXPECT_EQ(v.overallLevel, "-");
    EXPECT_EQ(v.timeTexts[0], "20.000");
    // The trailing space belongs to the text: the entry line puts 秒 right after it, giving "- 秒 -"
    // as in the preview test.
    EXPECT_EQ(v.timeTexts[1], "- ");
    EXPECT_EQ(v.levels[1], "-");
    EXPECT_EQ(v.timeTexts[2], "- ");
    // The later of the two dates is taken with its trailing mark kept; the second call likewise
    // takes the later date.
    EXPECT_EQ(v.date, "26.12.01 *");

    const EntryValues all = entryValues(records({20.0f, 30.0f, 35.0f, 25.0f}, {"26.12.05", "26.12.01", "", ""}));
    EXPECT_EQ(all.points, 1176000);
    EXPECT_EQ(all.overallLevel, "ZF");
    EXPECT_EQ(all.date, "26.12.05");
    // No record in any mode leaves anyRecord false; previewText then gives only the no-records
    // message.
    EXPECT_FALSE(entryValues(records({999.9f, 999.9f, 999.9f, 999.9f})).anyRecord);
}

TEST(RecordEntry, CheckNumberIsStableAndFollowsTheRecords) {
    const EntryInput in = records({20.0f, 30.0f, 35.0f, 25.0f});
    // Two calls on the same input must give the same number, so the number depends only on the
    // input here.
    const std::string number = entryValues(in).checkNumber;
    EXPECT_EQ(entryValues(in).checkNumber, number);
    // Pinned, so a change of the constants shows: groups sub[0] = 37 (points
    // 1176000), sub[0] = 37 (110000 ms / 10), sub[10] = 55 (110000 ms / 1000).
    EXPECT_EQ(number, "373755");

    // A time just 0.01 s faster changes the number.
    EntryInput faster = in;
    faster.modes[0].best.time = 19.99f;
    EXPECT_NE(entryValues(faster).checkNumber, number);
    // A new-best mark on any single mode also changes it, so the marks take part in the number
    // alongside points and times.
    for (std::size_t m = 0; m < 4; ++m) {
        EntryInput marked = in;
        marked.modes[m].newBestMark = 2;
        EXPECT_NE(entryValues(marked).checkNumber, number) << m;
    }
}

TEST(RecordEntry, PreviewAndEntryTextLineForLine) {
    // Mode 1 has no record, so its line shows dashes. The date line takes the later of modes 0 and
    // 2, and the digits line carries the keypad-with-Enter label from this key use.
    EntryInput in = records({20.0f, 999.9f, 35.0f, 25.0f}, {"26.12.01", "", "26.12.03", ""});
    in.keyUse = {0, 200, 0, 19, 0};
    const EntryValues v = entryValues(in);
    // Levels are read from v, so this pins the layout and not the level table.
    const std::string lines =
        "【キーフォルン】ver2.2.1\r\n"
        "★総合ポイント : 946000 ☆総合レベル : -\r\n"
        "◇大（小）文字のみ : 20.000秒 " +
        v.levels[0] +
        "\r\n"
        "◇大文字小文字混在 : - 秒 -\r\n"
        "◇すべてのキー : 35.000秒 " +
        v.levels[2] +
        "\r\n"
        "◇数字（テンキーE） : 25.000秒 " +
        v.levels[3] +
        "\r\n"
        "◆達成日 : 26.12.03 ◆チェックNO.";
    // The preview differs from the entry text in the handle line's spacing, in having no banners,
    // and in the XXXXXX placeholder where the check number goes.
    EXPECT_EQ(previewText(v, "たろう"), "◆掲載名（ハンドルネーム）: たろう\r\n\r\n" + lines + "XXXXXX\r\n");

    const std::string banner = "------------　<　記録更新　>  ------------";
    const std::string body = banner + "\r\n◆掲載名（ハンドルネーム） :  たろう\r\n\r\n" + lines + v.checkNumber +
                             "\r\n※チェックNO.は記録の認証に使用します。\r\n" + banner;
    // A third argument of true gives the update banner; the fourth adds the address line after the
    // closing banner.
    EXPECT_EQ(entryText(v, "たろう", true, false, "entry@example.org"), body);
    EXPECT_EQ(entryText(v, "たろう", true, true, "entry@example.org"), body + "\r\n送付先 Address : entry@example.org");
    const std::string newEntry = "------------　<　新規参加　>  ------------";
    // With false, the new-entry banner opens and closes the text.
    const std::string text = entryText(v, "x", false, false, "");
    EXPECT_EQ(text.substr(0, newEntry.size() + 2), newEntry + "\r\n");
    EXPECT_EQ(text.substr(text.size() - newEntry.size()), newEntry);

    EXPECT_EQ(previewText(entryValues(records({0, 0, 0, 0})), "x"), "記録がありません。");
}

TEST(RecordEntry, HandleChecks) {
    // Blank or space-only handles count as empty, while spaces around a name are accepted.
    EXPECT_EQ(checkHandle(""), HandleProblem::Empty);
    EXPECT_EQ(checkHandle("   "), HandleProblem::Empty);
    EXPECT_EQ(checkHandle(" taro "), HandleProblem::None);
    // Following the arithmetic in the comments below, a full-width character costs 3 and a
    // half-width one 2 against 30. Ten full-width give 30 and pass, eleven give 33; 15 half-width
    // give 30, 16 give 32.
    EXPECT_EQ(checkHandle("123456789012345"), HandleProblem::None);
    EXPECT_EQ(checkHandle("1234567890123456"), HandleProblem::TooLong);
    // The notice's limits: 15 half-width or 10 full-width characters, mixed ones sharing them.
    EXPECT_EQ(checkHandle("たろうたろうたろうた"), HandleProblem::None);
    EXPECT_EQ(checkHandle("たろうたろうたろうたろ"), HandleProblem::TooLong);
    EXPECT_EQ(checkHandle("ﾀﾛｳﾀﾛｳﾀﾛｳﾀﾛｳﾀﾛｳ"), HandleProblem::None);          // half-width kana are one byte
    EXPECT_EQ(checkHandle("たろうたろうtar"), HandleProblem::None);          // 6 × 3 + 3 × 2 = 24
    EXPECT_EQ(checkHandle("たろうたろうたろtaro"), HandleProblem::TooLong);  // 8 × 3 + 4 × 2 = 32
    // The emoji is refused as not storable, while the symbols in the next case are accepted.
    EXPECT_EQ(checkHandle("taro😀"), HandleProblem::NotStorable);
    EXPECT_EQ(checkHandle("Ω～①"), HandleProblem::None);
}

}  // namespace
}  // namespace kf::national
