/*
 * Supplies the program's system clock through one shared instance: a steady millisecond counter
 * and the local date and time.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace kf {

std::uint32_t SystemClock::milliseconds() const {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Truncated to 32 bits, so the counter wraps about every 49.7 days. Only differences between
    // readings carry meaning.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

LocalDateTime SystemClock::localNow() const {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Seconds and the millisecond remainder come from the same reading.
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    LocalDateTime r;
    r.date = Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    r.millisecond = static_cast<int>(ms % 1000);
    return r;
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace kf
