/*
 * Converts between day counts and dates by integer arithmetic over four-year cycles of 1461 days,
 * both directions sharing one month table.
 */
#include "common/support/DayNumber.h"

namespace {

constexpr std::uint32_t kDaysPerCycle = 4 * 365 + 1;
constexpr std::int32_t kFirstYear = 1900;
constexpr std::int32_t kMonthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// The first year of each four-year cycle is the leap year.
std::int32_t monthDays(int monthIndex, bool leapYear)
{
    return monthIndex == 1 && leapYear ? 29 : kMonthDays[monthIndex];
}

} // namespace

void dayNumberToDate(std::uint32_t dayNumber, CalendarDate* out)
{
    if (dayNumber == 0) {
        *out = CalendarDate { 0, 0, 0 };
        return;
    }
    const std::uint32_t cycle = (dayNumber - 1) / kDaysPerCycle;
    std::uint32_t rest = (dayNumber - 1) % kDaysPerCycle;
    std::uint32_t yearInCycle = 0;
    // The cycle's first year has 366 days and the others 365: day 367 has rest 366, so yearInCycle
    // is 1 and rest 0, which is 1 January 1901.
    if (rest >= 366) {
        yearInCycle = 1 + (rest - 366) / 365;
        rest = (rest - 366) % 365;
    }
    const bool leapYear = yearInCycle == 0;
    int month = 0;
    // Ends by December, because rest is below the length of the year.
    while (rest >= static_cast<std::uint32_t>(monthDays(month, leapYear))) {
        rest -= static_cast<std::uint32_t>(monthDays(month, leapYear));
        ++month;
    }
    out->day = static_cast<std::int32_t>(rest) + 1;
    out->month = month + 1;
    out->year = kFirstYear + static_cast<std::int32_t>(4 * cycle + yearInCycle);
}

int dateToDayNumber(const CalendarDate* date)
{
    const std::int32_t y = date->year - kFirstYear;
    const bool leapYear = y % 4 == 0;
    // Later years of a cycle start from 2 to make up for the first year's leap day, which 365 per
    // year misses: 1 January 1901 gives 2 + 365 + 1 - 1 = 367.
    int dayNumber = (leapYear ? 1 : 2) + (y / 4) * static_cast<int>(kDaysPerCycle) + (y % 4) * 365;
    if (date->month >= 2 && date->month <= 12) {
        for (int m = 0; m < date->month - 1; ++m)
            dayNumber += monthDays(m, leapYear);
    }
    return dayNumber + date->day - 1;
}
