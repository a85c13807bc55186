#pragma once
// What a fuzz target demands of a reader beyond not crashing. A failed
// demand aborts, so libFuzzer keeps the input as a finding.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define KF_FUZZ_CHECK(cond)                                                                \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: demand failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace kf::fuzz {

inline std::string_view bytesOf(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes the first byte as a choice of the target (which mode, which name);
// the rest is the file.
inline unsigned char takeChoice(std::string_view& bytes) {
    if (bytes.empty()) return 0;
    const auto c = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    return c;
}

// Unchanged to the bit: a NaN read back is the same value.
inline bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

template <std::size_t N>
bool sameBits(const std::array<float, N>& a, const std::array<float, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) { return sameBits(x, y); });
}

// Parses a record file; what the program would write back of it must be
// whole records that read back to the same bytes.
template <class Parse, class Format>
auto parseAndReadBack(std::string_view bytes, Parse parse, Format format) {
    auto value = parse(bytes, nullptr);
    const std::string written = format(value);
    bool cut = true;
    const auto back = parse(written, &cut);
    KF_FUZZ_CHECK(!cut && format(back) == written);
    return value;
}

// The same demand, stronger and a pass cheaper where every value is held as
// it was read: what is written back reads back as whole records holding the
// same values to the bit (`same`, applied to each record).
template <class Parse, class Format, class Same>
auto parseAndReadBack(std::string_view bytes, Parse parse, Format format, Same same) {
    auto value = parse(bytes, nullptr);
    bool cut = true;
    const auto back = parse(format(value), &cut);
    KF_FUZZ_CHECK(!cut && std::equal(value.begin(), value.end(), back.begin(), same));
    return value;
}

}  // namespace kf::fuzz
