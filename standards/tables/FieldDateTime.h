#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"

// Date, time of day and position conversions of field values, shared by the value texts and
// the translation engine. NMEA 2000 dates are days since 1970-01-01; every fourth year is a
// leap year, which holds from 1970 to 2099.

struct N2KCalendarDate {
    std::uint32_t day;
    std::uint32_t month;
    std::uint32_t year;
};

struct N2KTimeOfDay {
    std::uint32_t hours;
    std::uint32_t minutes;
    std::uint32_t seconds;
    std::uint32_t microseconds;
};

struct N2KPosition {
    char hemisphere; // 'N'/'S' or 'E'/'W'
    std::uint32_t degrees;
    std::uint32_t minutes;
    double seconds;
    double minutesWithFraction;
};

// Calendar date of a usable value (days); out untouched otherwise.
void FieldValue_toDate(const FieldValue* v, N2KCalendarDate* out);
// Calendar date of a day count when the status is below 3; else all zero.
void daysToDate(std::int32_t days, std::int32_t status, N2KCalendarDate* out);
// Days since 1970-01-01; status 6 for a year before 1970, a month outside 1-12 or a day
// outside 1-31 (the value is still set in the last case).
void FieldValue_fromDate(const N2KCalendarDate* date, FieldValue* out);
// Parts of a time of day given in seconds; all zero for an unusable value.
void FieldValue_toTimeOfDay(const FieldValue* v, N2KTimeOfDay* out);
// Microseconds since midnight at exponent -6; status 4 and 0 for an impossible time.
std::int64_t FieldValue_fromTimeOfDay(const N2KTimeOfDay* time, FieldValue* out);
// Hemisphere, degrees, minutes and seconds of a value in degrees.
void FieldValue_toLatitude(const FieldValue* v, N2KPosition* out);
void FieldValue_toLongitude(const FieldValue* v, N2KPosition* out);
