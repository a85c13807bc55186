#pragma once
// What a fuzz target demands of a reader beyond not crashing. A failed
// demand aborts, so libFuzzer keeps the input as a finding.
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

}  // namespace kf::fuzz
