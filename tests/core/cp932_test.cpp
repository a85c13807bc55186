#include <gtest/gtest.h>

#include "core/cp932.h"

namespace kf {
namespace {

struct Case {
    const char* utf8;
    std::string cp932;
};

class Cp932RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(Cp932RoundTrip, EncodesAsWindowsAndDecodesBack) {
    const Case& c = GetParam();
    EXPECT_EQ(toCp932(c.utf8), c.cp932);
    EXPECT_EQ(fromCp932(c.cp932), c.utf8);
    EXPECT_EQ(cp932Length(c.utf8), c.cp932.size());
}

INSTANTIATE_TEST_SUITE_P(Table, Cp932RoundTrip,
                         ::testing::Values(Case{"A,.~", "A,.~"}, Case{"～", "\x81\x60"}, Case{"＿", "\x81\x51"},
                                           Case{"　", "\x81\x40"}, Case{"☆", "\x81\x99"}, Case{"②", "\x87\x41"},
                                           Case{"－", "\x81\x7C"}, Case{"￥", "\x81\x8F"},
                                           Case{"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
                                           Case{"大文字のみ", "\x91\xE5\x95\xB6\x8E\x9A\x82\xCC\x82\xDD"},
                                           Case{"", ""}));

TEST(Cp932, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(toCp932("a\xF0\x9F\x98\x80"
                      "b"),
              "a?b");                     // emoji
    EXPECT_EQ(toCp932("\xC3\xA9"), "?");  // é has no code page 932 form
}

TEST(Cp932, BrokenBytesDecodeWithoutLosingTheRest) {
    EXPECT_EQ(fromCp932("A\x81"), "A\xEF\xBF\xBD");  // lead byte cut at the end
    EXPECT_EQ(fromCp932("\xA0Z"), "\xEF\xBF\xBDZ");
    EXPECT_EQ(toCp932("x\xFFy"), "x?y");  // invalid UTF-8 in memory
}

TEST(Cp932KeepingBytes, EveryByteSequenceIsWrittenBackAsRead) {
    // The second form of a character with two (NEC and IBM rows) keeps its
    // bytes; behind a lone lead byte it must not join it into a new pair
    // (a fuzz finding: EE ED ED ED was written back as EE FB 4C, read again
    // as FA 56 4C).
    for (const std::string& bytes :
         {std::string("\xEE\xED\xED\xED"), std::string("\xED\x40"), std::string("\x87\x90"), std::string("\xFA\x54"),
          std::string("\x85\x81\x40"), std::string("A\x81"), std::string("\x80\xA0\xFD\xFF")}) {
        const std::string utf8 = fromCp932KeepingBytes(bytes);
        EXPECT_EQ(toCp932KeepingBytes(utf8), bytes) << utf8;
        EXPECT_EQ(fromCp932KeepingBytes(toCp932KeepingBytes(utf8)), utf8);
    }
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(toCp932KeepingBytes(fromCp932KeepingBytes(bytes)), bytes) << a << ' ' << b;
        }
    }
}

TEST(Cp932KeepingBytes, CharactersInTheirWindowsFormDecodeAsText) {
    EXPECT_EQ(fromCp932KeepingBytes("\x81\xE0\xFA\x40\x87\x54\x82\xA0"), "≒ⅰⅠあ");
    EXPECT_EQ(fromCp932KeepingBytes("\x85\x81\x40"), "\xEF\x9E\x85　");  // not a pair: the lead byte kept
    EXPECT_EQ(fromCp932KeepingBytes("\xED\x40"), "\xEF\x9F\xAD@");       // NEC form of 纊: its bytes kept
}

TEST(Cp932, LengthsCountBytesOnDiskAndCharactersOnScreen) {
    EXPECT_EQ(cp932Length("ABCDEFGHIJKLMNO"), 15u);
    EXPECT_EQ(cp932Length("あいうえおかきく"), 16u);
    EXPECT_EQ(cp932Length("ｱｲｳ"), 3u);
    EXPECT_EQ(utf8Length("あいう"), 3u);
}

}  // namespace
}  // namespace kf
