/*
 * Checks the conversions between day numbers and calendar dates, and between clock times and
 * seconds or 16-bit fractions of a day. Tables fix the values at month, year and leap-day
 * boundaries, and loops then convert back and forth over long ranges to catch gaps between the
 * tabled points.
 */
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"

#include <gtest/gtest.h>

namespace {

// Day 1 is 1 January 1900. Day 60 is 29 February 1900, a date the Gregorian calendar does not
// have, so later numbers are one higher than a true count of days. The years 1900 to 1903 take 366
// + 3 * 365 = 1461 days, which puts 1 January 1904 at 1462.
TEST(DayNumber, CountsFromJanuary1900With1900AsALeapYear)
{
    struct Case {
        std::uint32_t n;
        CalendarDate date;
    };
    const Case cases[] = {
        { 1, { 1, 1, 1900 } },
        { 31, { 31, 1, 1900 } },
        { 32, { 1, 2, 1900 } },
        { 60, { 29, 2, 1900 } },
        { 61, { 1, 3, 1900 } },
        { 366, { 31, 12, 1900 } },
        { 367, { 1, 1, 1901 } },
        { 731, { 31, 12, 1901 } },
        { 1096, { 31, 12, 1902 } },
        { 1097, { 1, 1, 1903 } },
        { 1461, { 31, 12, 1903 } },
        { 1462, { 1, 1, 1904 } },
        { 1521, { 29, 2, 1904 } },
        { 1522, { 1, 3, 1904 } },
        { 1886, { 28, 2, 1905 } },
        { 1887, { 1, 3, 1905 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CalendarDate d {};
        dayNumberToDate(c.n, &d);
        EXPECT_EQ(d.day, c.date.day);
        EXPECT_EQ(d.month, c.date.month);
        EXPECT_EQ(d.year, c.date.year);
        EXPECT_EQ(dateToDayNumber(&c.date), static_cast<int>(c.n));
    }

    // The nines show that day number 0 overwrites every field with 0 and does not leave the date
    // untouched.
    CalendarDate zero { 9, 9, 9 };
    dayNumberToDate(0, &zero);
    EXPECT_EQ(zero.day, 0);
    EXPECT_EQ(zero.month, 0);
    EXPECT_EQ(zero.year, 0);
}

TEST(DayNumber, RoundTripsAndStepsOneDayAtATime)
{
    CalendarDate previous {};
    dayNumberToDate(1, &previous);
    for (std::uint32_t n = 2; n <= 100000; ++n) {
        CalendarDate d {};
        dayNumberToDate(n, &d);
        // ASSERT ends the test at the first bad day, which would otherwise be followed by
        // thousands of repeated failures.
        ASSERT_EQ(dateToDayNumber(&d), static_cast<int>(n));
        // Each date must follow the previous one in one of three ways: the next day of the month,
        // the first of the next month, or 1 January after a December.
        const bool nextDay = d.day == previous.day + 1 && d.month == previous.month && d.year == previous.year;
        const bool nextMonth = d.day == 1 && d.month == previous.month + 1 && d.year == previous.year;
        const bool nextYear = d.day == 1 && d.month == 1 && previous.month == 12 && d.year == previous.year + 1;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << n;
        ASSERT_LE(d.day, 31);
        previous = d;
    }
}

TEST(DayNumber, MonthOutsideTheYearCountsAsJanuary)
{
    const CalendarDate thirteenth { 5, 13, 1901 };
    const CalendarDate january { 5, 1, 1901 };
    EXPECT_EQ(dateToDayNumber(&thirteenth), dateToDayNumber(&january));
}

TEST(DayTime, SecondsAndDayFractions)
{
    ClockTime t { 9, 9, 9, 9, 9 };
    secondsToTime(90061, &t); // 25 h 1 min 1 s: hours are not reduced
    EXPECT_EQ(t.hours, 25);
    EXPECT_EQ(t.minutes, 1);
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.spare1, 0);
    EXPECT_EQ(t.spare2, 0);

    struct Case {
        // One unit is 86400 / 65536 seconds, about 1.318. So 16384 units are 21600 seconds, or
        // 6:00:00, and part seconds are dropped.
        std::uint16_t fraction;
        int h, m, s;
    };
    const Case cases[] = {
        { 0, 0, 0, 0 }, { 32768, 12, 0, 0 }, { 16384, 6, 0, 0 }, { 1, 0, 0, 1 }, // 1.318 s rounds down
        { 65535, 23, 59, 58 }, // 86398.68 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        ClockTime out { 9, 9, 9, 9, 9 };
        dayFractionToTime(c.fraction, &out);
        EXPECT_EQ(out.hours, c.h);
        EXPECT_EQ(out.minutes, c.m);
        EXPECT_EQ(out.seconds, c.s);
        EXPECT_EQ(out.spare1, 0);
        EXPECT_EQ(out.spare2, 0);
    }

    const ClockTime noon { 12, 0, 0, 0, 0 };
    EXPECT_EQ(timeToDayFraction(&noon), 32768);
    // 24 hours are 65536 units, one more than 16 bits can hold, so the result wraps to 0.
    const ClockTime midnight { 24, 0, 0, 0, 0 };
    EXPECT_EQ(timeToDayFraction(&midnight), 0);
    // Every fraction survives the trip through whole seconds to within one unit.
    for (std::uint32_t f = 0; f <= 0xFFFF; f += 97) {
        ClockTime out {};
        // The loop counter is wider than 16 bits so that it can pass 0xFFFF and end the loop; the
        // cast itself loses nothing.
        dayFractionToTime(static_cast<std::uint16_t>(f), &out);
        const int back = timeToDayFraction(&out);
        // Dropping the part second loses less than one unit, so the result is either f or f - 1.
        ASSERT_TRUE(back == static_cast<int>(f) || back + 1 == static_cast<int>(f)) << f;
    }
}

} // namespace
