#pragma once
// The three clocks of the program behind one interface that tests replace:
// the monotonic 32-bit millisecond count, the time of day and the date.
#include <cstdint>

#include "core/datetime.h"

namespace kf {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds, wrapping at 2^32 (about 49.7 days).
    virtual std::uint32_t milliseconds() const = 0;
    virtual LocalDateTime localNow() const = 0;

    double secondsSinceMidnight() const { return localNow().secondsSinceMidnight(); }
    Date today() const { return localNow().date; }
};

// Differences are taken modulo 2^32 so a run across the wrap is timed right.
constexpr std::uint32_t elapsedMs(std::uint32_t later, std::uint32_t earlier) { return later - earlier; }
// Whole milliseconds first, then seconds in single precision.
inline float elapsedSeconds(std::uint32_t later, std::uint32_t earlier) {
    return static_cast<float>(elapsedMs(later, earlier) / 1000.0);
}

class SystemClock final : public Clock {
public:
    std::uint32_t milliseconds() const override;
    LocalDateTime localNow() const override;
    static SystemClock& instance();
};

// A clock that moves only when told; advance() moves the millisecond count
// and the local time together.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t ms = 1000, LocalDateTime local = {{2013, 10, 26}, 12, 0, 0, 0})
        : m_ms(ms), m_local(local) {}
    std::uint32_t milliseconds() const override { return m_ms; }
    LocalDateTime localNow() const override { return m_local; }

    void advance(std::uint32_t ms) {
        m_ms += ms;
        m_local = m_local.plusMilliseconds(ms);
    }
    void setMilliseconds(std::uint32_t ms) { m_ms = ms; }
    void setLocal(const LocalDateTime& local) { m_local = local; }

private:
    std::uint32_t m_ms;
    LocalDateTime m_local;
};

}  // namespace kf
