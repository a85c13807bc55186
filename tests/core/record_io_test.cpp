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

}  // namespace
}  // namespace kf
