#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>

#include "core/cp932.h"

namespace kf {
namespace {

// The system converter run over a whole text, each failure replaced as the
// code page functions do: what their tables must agree with byte for byte.
template <typename OnInvalid>
std::string throughIconv(const char* to, const char* from, std::string_view in, OnInvalid onInvalid) {
    const iconv_t cd = iconv_open(to, from);
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        char buffer[64];
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            const std::size_t skip = std::min(onInvalid(out, std::string_view(src, left)), left);
            src += skip;
            left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string decodedByIconv(std::string_view cp932) {
    return throughIconv("UTF-8", "CP932", cp932, [](std::string& out, std::string_view) {
        out += "\xEF\xBF\xBD";
        return std::size_t{1};
    });
}

std::string encodedByIconv(std::string_view utf8) {
    return throughIconv("CP932", "UTF-8", utf8, [](std::string& out, std::string_view rest) {
        out += '?';
        const auto lead = static_cast<unsigned char>(rest[0]);
        return std::size_t{lead < 0x80           ? 1u
                           : (lead >> 5) == 6    ? 2u
                           : (lead >> 4) == 0xE  ? 3u
                           : (lead >> 3) == 0x1E ? 4u
                                                 : 1u};
    });
}

TEST(Cp932, TablesAgreeWithTheSystemConverter) {
    // Every byte and pair, with a byte after it and at the end of a text.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (const std::string& bytes : {std::string{char(a), char(b)}, std::string{char(a), char(b), '\x81'},
                                             std::string{'\x82', char(a), char(b)}}) {
                ASSERT_EQ(fromCp932(bytes), decodedByIconv(bytes)) << a << ' ' << b;
            }
        }
    }
    // Every character of the basic plane, and after it a cut one.
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        std::string utf8;
        if (cp < 0x800) {
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        }
        ASSERT_EQ(toCp932(utf8), encodedByIconv(utf8)) << std::hex << static_cast<std::uint32_t>(cp);
        ASSERT_EQ(toCp932(utf8 + "\xE3\x81"), encodedByIconv(utf8 + "\xE3\x81"))
            << std::hex << static_cast<std::uint32_t>(cp);
    }
    // Overlong, surrogate and cut forms of characters the code page has.
    for (const std::string& bad : {std::string("\xC1\x81"), std::string("\xE0\x81\x81"), std::string("\xE0\x83\x81x"),
                                   std::string("\xF0\x83\x81\x82"), std::string("\xED\xA0\x80"),
                                   std::string("\xE3\x81"), std::string("\xE3" "A"), std::string("\x81\x82\xA0")})
        EXPECT_EQ(toCp932("a" + bad + "b"), encodedByIconv("a" + bad + "b"));
    // Random bytes both ways: cut, overlong and surrogate sequences, bytes above F4.
    std::mt19937 random(932);
    for (int i = 0; i < 200000; ++i) {
        std::string bytes(1 + random() % 12, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 == 0 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x80);
        ASSERT_EQ(fromCp932(bytes), decodedByIconv(bytes)) << i;
        ASSERT_EQ(toCp932(bytes), encodedByIconv(bytes)) << i;
    }
}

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
