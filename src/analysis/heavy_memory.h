#pragma once
// Fresh memory for the heavy-user lists made resident in one call. The lists
// of a gathering are a few MB of new pages; taking them a page fault at a
// time costs about twice the CPU, most of the gathering on a virtual
// machine. Where the kernel lacks the call nothing happens, and the pages
// come on first touch as before.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace kf {

inline void makeResident(const void* data, std::size_t bytes) {
#ifdef __linux__
    constexpr std::uintptr_t kPage = 4096;
    constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14
    // Only small lists fault in a page or two: not worth a call.
    if (bytes < 16 * kPage) return;
    // The whole pages inside the block: the edges may be shared with others.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace kf
