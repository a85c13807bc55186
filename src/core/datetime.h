#pragma once
// Calendar dates, times of day and their text forms.
#include <optional>
#include <string>
#include <string_view>

namespace kf {

struct Date {
    int year = 2000;  // four digits
    int month = 1;    // 1 … 12
    int day = 1;      // 1 … 31
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

struct LocalDateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    // The "Timer" value: seconds since midnight, with the milliseconds.
    double secondsSinceMidnight() const;
    // Adds (or with a negative value takes away) milliseconds across days.
    LocalDateTime plusMilliseconds(long long ms) const;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

std::string formatYyMmDdDots(const Date& d);                 // "13.10.26"
std::string formatYyMmDd(const Date& d);                     // "131026"
std::string formatMmmDdYy(const Date& d);                    // "Oct.26.13"
std::string formatHhMmSs(int hour, int minute, int second);  // "09:05:03"
// Whole seconds since midnight (wrapped into one day) as "hh:mm:ss".
std::string formatHhMmSs(long long secondsSinceMidnight);

// Two-digit years follow the Windows window: 00–29 → 2000s, 30–99 → 1900s.
int expandTwoDigitYear(int yy);
// "yy.mm.dd" (anything after the eighth character, such as " *", is ignored).
std::optional<Date> parseYyMmDdDots(std::string_view text);
// "yymmdd".
std::optional<Date> parseYyMmDd(std::string_view text);

bool isValidDate(const Date& d);
int daysInMonth(int year, int month);
// Days since 1970-01-01 and back; for day differences and stepping.
long long toDayNumber(const Date& d);
Date fromDayNumber(long long days);
inline Date addDays(const Date& d, long long n) { return fromDayNumber(toDayNumber(d) + n); }

}  // namespace kf
