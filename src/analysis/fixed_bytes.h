#pragma once
// The N (6 or 7) bytes at p as one number, byte i at bits 8i, by loads of
// the sizes read so that nothing waits on a store: the columns of a history
// line are read this way, to be checked and to be packed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kf {

template <std::size_t N>
std::uint64_t loadFixedBytes(const char* p) {
    static_assert(N == 6 || N == 7);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t head;
        std::uint16_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + 4, 2);
        std::uint64_t w = head | static_cast<std::uint64_t>(tail) << 32;
        if constexpr (N == 7) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[6])) << 48;
        return w;
    } else {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < N; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return w;
    }
}

}  // namespace kf
