/*
 * Converts Date and LocalDateTime values to the program's text forms and back, and does calendar
 * arithmetic through std::chrono. Parsers read fixed two-digit fields and hand them to makeDate,
 * which widens the year and rejects impossible days. Day numbers go through sys_days, so addDays
 * and plusMilliseconds step across month and year ends.
 */
#include "core/datetime.h"

#include <chrono>
#include <cstdio>

namespace kf {
namespace {
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gives -1 for a short text or a non-digit, which makeDate turns into no date.
int twoDigits(std::string_view s, std::size_t at) {
    if (at + 2 > s.size()) return -1;
    char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// Any -1 field fails the whole date. A field that reads as digits can still be rejected: (13, 2,
// 29) becomes 2013-02-29, and isValidDate refuses it because that February has 28 days.
std::optional<Date> makeDate(int yy, int mm, int dd) {
    if (yy < 0 || mm < 0 || dd < 0) return std::nullopt;
    Date d{expandTwoDigitYear(yy), mm, dd};
    if (!isValidDate(d)) return std::nullopt;
    return d;
}
}  // namespace

double LocalDateTime::secondsSinceMidnight() const {
    return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0;
}

LocalDateTime LocalDateTime::plusMilliseconds(long long ms) const {
    constexpr long long kDay = 86400000LL;
    // The day and the shift are worked in milliseconds since midnight, so the shift may cross
    // several days either way.
    long long inDay = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond + ms;
    // Floor division, so a negative total moves the date back: 00:00:00.500 minus 1000 ms gives
    // inDay -500 and dayShift -1. inDay then becomes 86399500, which is 23:59:59.500 on the day
    // before.
    long long dayShift = inDay >= 0 ? inDay / kDay : -((-inDay + kDay - 1) / kDay);
    inDay -= dayShift * kDay;
    LocalDateTime r;
    r.date = addDays(date, dayShift);
    r.millisecond = static_cast<int>(inDay % 1000);
    long long secs = inDay / 1000;
    r.second = static_cast<int>(secs % 60);
    r.minute = static_cast<int>((secs / 60) % 60);
    r.hour = static_cast<int>(secs / 3600);
    return r;
}

std::string formatYyMmDdDots(const Date& d) {
    char buf[32];
    // Keeps the two year digits non-negative even for a negative year: 2013 gives 13.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", ((d.year % 100) + 100) % 100, d.month, d.day);
    return buf;
}

std::string formatYyMmDd(const Date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", ((d.year % 100) + 100) % 100, d.month, d.day);
    return buf;
}

std::string formatMmmDdYy(const Date& d) {
    char buf[32];
    const char* mon = d.month >= 1 && d.month <= 12 ? kMonths[d.month - 1] : "???";
    std::snprintf(buf, sizeof buf, "%s.%02d.%02d", mon, d.day, ((d.year % 100) + 100) % 100);
    return buf;
}

std::string formatHhMmSs(int hour, int minute, int second) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::string formatHhMmSs(long long secondsSinceMidnight) {
    // Wraps negatives too: -1 becomes 86399, which is "23:59:59".
    long long s = ((secondsSinceMidnight % 86400) + 86400) % 86400;
    return formatHhMmSs(static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60), static_cast<int>(s % 60));
}

// For example, 29 becomes 2029 and 30 becomes 1930.
int expandTwoDigitYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

std::optional<Date> parseYyMmDdDots(std::string_view t) {
    if (t.size() < 8 || t[2] != '.' || t[5] != '.') return std::nullopt;
    return makeDate(twoDigits(t, 0), twoDigits(t, 3), twoDigits(t, 6));
}

std::optional<Date> parseYyMmDd(std::string_view t) {
    if (t.size() < 6) return std::nullopt;
    return makeDate(twoDigits(t, 0), twoDigits(t, 2), twoDigits(t, 4));
}

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    if (month < 1 || month > 12) return 0;
    // Takes the last day of the month from the calendar, so leap years count: month 2 of 2012
    // gives 29.
    return static_cast<int>(static_cast<unsigned>(
        year_month_day_last(std::chrono::year(year), month_day_last(std::chrono::month(month))).day()));
}

bool isValidDate(const Date& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

long long toDayNumber(const Date& d) {
    using namespace std::chrono;
    // Counts days from 1970-01-01, so 1970-01-02 gives 1. Callers should pass a date that
    // isValidDate accepts.
    return sys_days(year_month_day(std::chrono::year(d.year), std::chrono::month(d.month), std::chrono::day(d.day)))
        .time_since_epoch()
        .count();
}

Date fromDayNumber(long long days) {
    using namespace std::chrono;
    year_month_day ymd{sys_days(std::chrono::days(days))};
    return Date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace kf
