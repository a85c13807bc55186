#pragma once
// Colours are kept as the 0xBBGGRR values of the record files and tables.
#include <cstdint>

namespace kf {

using Bgr = std::uint32_t;

struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb toRgb(Bgr bgr) {
    return Rgb{static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
               static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

namespace colours {
constexpr Bgr kRed = 0x0000FF;
constexpr Bgr kWhite = 0xFFFFFF;
constexpr Bgr kBlack = 0x000000;
}  // namespace colours

}  // namespace kf
