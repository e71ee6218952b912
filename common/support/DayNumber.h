#pragma once
#include <cstdint>

// Day-number dates as the devices count them: day 1 is 1 January 1900 and every fourth year
// from 1900 is a leap year, 1900 included. That is not the Gregorian calendar before March
// 1900 or after February 2100, but it is what the devices send, so it is kept exactly.

struct CalendarDate {
    std::int32_t day; // 1-31
    std::int32_t month; // 1-12
    std::int32_t year;
};

// Day 0 gives day, month and year 0.
void dayNumberToDate(std::uint32_t dayNumber, CalendarDate* out);
// The inverse; a month outside 2-12 counts as January.
int dateToDayNumber(const CalendarDate* date);
