/*
 * Round-trips records through RecordWriter and RecordReader. Fields are little-endian, and each
 * text carries a two-byte length before its CP932 bytes. A reader that runs out of data returns
 * zeros and empty texts and flags itself truncated instead of failing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/record_io.h"

namespace kf {
namespace {

TEST(RecordFormat, WritesLittleEndianFieldsAndCp932Texts) {
    RecordWriter w;
    w.text("ＡＢ");
    w.single(999.9f);
    w.long32(-2);
    w.integer(-1);
    w.byte(7);
    w.text("");
    // Fields follow one another with no padding. The first text is a length of 4 followed by 4
    // bytes, then come a 4-byte Single, long32 -2 as four little-endian bytes, integer -1 as two
    // bytes, one plain byte, and the empty text as a zero length.
    const std::string expected = std::string("\x04\x00\x82\x60\x82\x61", 6) + std::string("\x9A\xF9\x79\x44", 4) +
                                 std::string("\xFE\xFF\xFF\xFF", 4) + std::string("\xFF\xFF", 2) + "\x07" +
                                 std::string("\x00\x00", 2);
    EXPECT_EQ(w.bytes(), expected);

    RecordReader r(w.bytes());
    EXPECT_EQ(r.text(), "ＡＢ");
    EXPECT_FLOAT_EQ(r.single(), 999.9f);
    EXPECT_EQ(r.long32(), -2);
    EXPECT_EQ(r.integer(), -1);
    EXPECT_EQ(r.byte(), 7);
    EXPECT_EQ(r.text(), "");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.truncated());
}

TEST(RecordFormat, MissingBytesReadAsZerosAndEmptyTexts) {
    std::string data(
        "\x02\x00"
        "AB"
        "\x00\x00",
        6);  // a text, then half a Single
    RecordReader r(data);
    EXPECT_EQ(r.text(), "AB");
    EXPECT_EQ(r.single(), 0.0f);
    EXPECT_EQ(r.long32(), 0);
    EXPECT_EQ(r.text(), "");
    EXPECT_TRUE(r.truncated());
}

// The length asks for 32767 bytes where only 7 follow, so the text reads empty and the reader
// stops. The four bytes after it are not taken as a long32.
TEST(RecordFormat, ALengthPastTheEndEndsTheData) {
    std::string data(
        "\xFF\x7F"
        "abc"
        "\x01\x00\x00\x00",
        9);
    RecordReader r(data);
    EXPECT_EQ(r.text(), "");
    EXPECT_EQ(r.long32(), 0);  // nothing after a damaged length is trusted
    EXPECT_TRUE(r.truncated());
}

// A fixed seed keeps the 500 rounds repeatable. Whatever reads are made, the offset must never
// pass the end of the data.
TEST(RecordFormat, RandomBytesNeverCrashTheReader) {
    std::mt19937 rng(42);
    for (int round = 0; round < 500; ++round) {
        std::string data(rng() % 64, '\0');
        for (auto& c : data) c = static_cast<char>(rng());
        RecordReader r(data);
        for (int i = 0; i < 40; ++i) {
            switch (rng() % 5) {
            case 0: (void)r.text(); break;
            case 1: (void)r.single(); break;
            case 2: (void)r.long32(); break;
            case 3: (void)r.integer(); break;
            default: (void)r.byte(); break;
            }
            ASSERT_LE(r.offset(), data.size());
        }
    }
}

// singles reads several floats at once and must match single called that many times, at every cut
// point. With cut 1, both readers first skip 2, which lands them past the single byte there.
TEST(RecordFormat, SinglesInOneGoReadAsOneByOne) {
    RecordWriter w;
    const float values[] = {1.5f, -2.0f, 3.25f, 7.0f};
    w.singles(values, 4);
    w.byte(9);
    const std::string full(w.bytes());
    // Cut anywhere, and started past the end: the same values, the same end.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        RecordReader bulk(std::string_view(full).substr(0, cut)), single(std::string_view(full).substr(0, cut));
        float got[5] = {9, 9, 9, 9, 9};
        bulk.skip(cut == 1 ? 2 : 0);
        single.skip(cut == 1 ? 2 : 0);
        bulk.singles(got, 5);
        for (float v : got) EXPECT_EQ(v, single.single()) << cut;
        EXPECT_EQ(bulk.offset(), single.offset()) << cut;
        EXPECT_EQ(bulk.truncated(), single.truncated()) << cut;
    }
}

}  // namespace
}  // namespace kf
