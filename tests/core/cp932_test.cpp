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

TEST(Cp932, LengthsCountBytesOnDiskAndCharactersOnScreen) {
    EXPECT_EQ(cp932Length("ABCDEFGHIJKLMNO"), 15u);
    EXPECT_EQ(cp932Length("あいうえおかきく"), 16u);
    EXPECT_EQ(cp932Length("ｱｲｳ"), 3u);
    EXPECT_EQ(utf8Length("あいう"), 3u);
}

}  // namespace
}  // namespace kf
