/*
 * Checks the three date formats and the time of day, parsing with a two-digit year window,
 * stepping over days and leap days, and the clocks. The fake clock moves its millisecond counter
 * and its local time together and wraps at 32 bits.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/datetime.h"

namespace kf {
namespace {

TEST(DateForms, AllThreeFormsAndTheTimeOfDay) {
    Date d{2013, 10, 26};
    EXPECT_EQ(formatYyMmDdDots(d), "13.10.26");
    EXPECT_EQ(formatYyMmDd(d), "131026");
    EXPECT_EQ(formatMmmDdYy(d), "Oct.26.13");
    EXPECT_EQ(formatMmmDdYy(Date{2026, 1, 5}), "Jan.05.26");
    EXPECT_EQ(formatHhMmSs(9, 5, 3), "09:05:03");
    EXPECT_EQ(formatHhMmSs(86399LL), "23:59:59");
    // A full day of seconds wraps back to midnight.
    EXPECT_EQ(formatHhMmSs(86400LL), "00:00:00");
}

TEST(DateForms, ParsingTakesTheWindowsTwoDigitYearWindow) {
    EXPECT_EQ(parseYyMmDdDots("13.10.26 *"), (Date{2013, 10, 26}));
    EXPECT_EQ(parseYyMmDdDots("99.12.31"), (Date{1999, 12, 31}));
    EXPECT_EQ(parseYyMmDd("290228"), (Date{2029, 2, 28}));
    // "29" lands in the later century and "30" in the earlier, so the year window turns between
    // them.
    EXPECT_EQ(parseYyMmDd("300101"), (Date{1930, 1, 1}));
    EXPECT_FALSE(parseYyMmDdDots("13.02.30"));
    EXPECT_FALSE(parseYyMmDdDots("13-10-26"));
    EXPECT_FALSE(parseYyMmDd("13102"));
    EXPECT_FALSE(parseYyMmDd("ab1026"));
}

TEST(DayNumbers, StepAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(addDays(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(addDays(Date{2023, 12, 31}, 1), (Date{2024, 1, 1}));
    EXPECT_EQ(addDays(Date{2024, 3, 1}, -1), (Date{2024, 2, 29}));
    EXPECT_EQ(toDayNumber(Date{2013, 10, 27}) - toDayNumber(Date{2013, 10, 26}), 1);
}

TEST(FakeClock, MovesTheMillisecondCountAndTheLocalTimeTogether) {
    // The counter starts 256 ms before it wraps and the time 100 ms before midnight. Advancing 300
    // ms gives 300 - 256 = 44 ms and 0.2 s into the next day, which is also a new year.
    FakeClock clock(0xFFFFFF00u, LocalDateTime{{2013, 12, 31}, 23, 59, 59, 900});
    std::uint32_t start = clock.milliseconds();
    clock.advance(300);
    EXPECT_EQ(clock.milliseconds(), 44u);  // wrapped
    EXPECT_EQ(elapsedMs(clock.milliseconds(), start), 300u);
    EXPECT_FLOAT_EQ(elapsedSeconds(clock.milliseconds(), start), 0.3f);
    EXPECT_EQ(clock.today(), (Date{2014, 1, 1}));
    EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), 0.2);
}

TEST(SystemClock, GivesAPlausibleLocalTime) {
    LocalDateTime now = SystemClock::instance().localNow();
    EXPECT_TRUE(isValidDate(now.date));
    EXPECT_GE(now.secondsSinceMidnight(), 0.0);
    EXPECT_LT(now.secondsSinceMidnight(), 86400.0);
}

}  // namespace
}  // namespace kf
