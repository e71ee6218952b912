/*
 * Converts fixed-point field values to and from calendar dates and times of day, and to hemisphere
 * positions. Dates are integer arithmetic on four-year cycles that start in 1968, so the leap year
 * comes first in each cycle. Times pass through FieldValue_rescale to reach microseconds, while
 * positions are worked out in double. A failed conversion into a field value shows in its status,
 * and an unusable time or a day before 1968 gives zeroed parts.
 */
#include "standards/tables/FieldDateTime.h"

#include <array>
#include <cmath>

namespace {

// 1968 is the first year of the four-year cycles the conversions count in.
constexpr std::int32_t kDays1968To1970 = 731;
constexpr std::int32_t kDaysPerCycle = 1461;

// Days before each month, offset so that 1 January 1970 is day 0 (index 0 unused).
constexpr std::int32_t kDaysBeforeMonth[13]
    = { 0, -732, -701, -673, -642, -612, -581, -551, -520, -489, -459, -428, -398 };

// Day-of-year thresholds from 1 March (1-based): the first day of April ... December.
constexpr std::uint32_t kMarchThresholds[9] = { 32, 62, 93, 123, 154, 185, 215, 246, 276 };

// 10 to an exponent, as std::pow gives it: positions come several to a message, and the powers
// are worked out once.
double powerOfTen(std::int8_t exponent)
{
    // Built by the first call, and initialised only once even with several threads. Index 0 stands
    // for exponent -128, so every int8 exponent has an entry.
    static const std::array<double, 256> powers = [] {
        std::array<double, 256> p {};
        for (int e = -128; e < 128; ++e)
            p[static_cast<std::size_t>(e + 128)] = std::pow(10.0, e);
        return p;
    }();
    return powers[static_cast<std::size_t>(exponent + 128)];
}

// Applies the exponent but looks at neither status nor multiplier, so usability is for the caller
// to check. Each part is truncated and its fraction carried down: -525125 at exponent -4 gives S,
// 52 degrees, 30.75 minutes, then 30 minutes 45 seconds. Zero counts as positive.
void toPosition(const FieldValue* v, char positive, char negative, N2KPosition* out)
{
    const double x = static_cast<double>(v->value) * powerOfTen(v->decimalExponent);
    out->hemisphere = x >= 0 ? positive : negative;
    const double magnitude = std::fabs(x);
    out->degrees = static_cast<std::uint32_t>(magnitude);
    out->minutesWithFraction = (magnitude - out->degrees) * 60.0;
    out->minutes = static_cast<std::uint32_t>(out->minutesWithFraction);
    out->seconds = (out->minutesWithFraction - out->minutes) * 60.0;
}

} // namespace

// Day 790 becomes 1521 counted from 1968: cycle 1, day 60 of its leap year 1972. Taking off 31 and
// 29 days leaves 1 March.
void daysToDate(std::int32_t days, std::int32_t status, N2KCalendarDate* out)
{
    if (!FieldStatus_isUsable(status) || days < -kDays1968To1970) {
        *out = { 0, 0, 0 };
        return;
    }
    const std::uint32_t d = static_cast<std::uint32_t>(days + kDays1968To1970);
    const std::uint32_t cycle = d / kDaysPerCycle;
    std::uint32_t dayOfYear = d % kDaysPerCycle;
    std::uint32_t yearInCycle = 0;
    // Past the 366 days of the leap year, the other three years have 365 days each.
    if (dayOfYear >= 366) {
        dayOfYear -= 366;
        yearInCycle = 1 + dayOfYear / 365;
        dayOfYear %= 365;
    }
    out->year = 1968 + 4 * cycle + yearInCycle;
    if (dayOfYear < 31) {
        out->month = 1;
        out->day = dayOfYear + 1;
        return;
    }
    dayOfYear -= 31;
    const std::uint32_t february = yearInCycle == 0 ? 29 : 28;
    if (dayOfYear < february) {
        out->month = 2;
        out->day = dayOfYear + 1;
        return;
    }
    const std::uint32_t fromMarch = dayOfYear - february + 1; // 1 = 1 March
    std::uint32_t month = 3;
    std::uint32_t firstDay = 1;
    // Day 61 from 1 March passes threshold 32 but not 62, so it is in April, and 61 - 32 + 1 makes
    // it the 30th.
    for (std::uint32_t threshold : kMarchThresholds) {
        if (fromMarch < threshold)
            break;
        ++month;
        firstDay = threshold;
    }
    out->month = month;
    out->day = fromMarch - firstDay + 1;
}

void FieldValue_toDate(const FieldValue* v, N2KCalendarDate* out)
{
    if (FieldValue_isUsable(v))
        daysToDate(static_cast<std::int32_t>(v->value), v->status, out);
}

void FieldValue_fromDate(const N2KCalendarDate* date, FieldValue* out)
{
    out->value = 0;
    out->decimalExponent = 0;
    out->multiplier = 1;
    out->status = FIELD_ERROR;
    if (date->year < 1970 || date->month < 1 || date->month > 12)
        return;
    const std::int32_t years = static_cast<std::int32_t>(date->year) - 1968;
    const bool leap = years % 4 == 0;
    // (years + 3) / 4 counts the leap days of earlier years since 1968; the current year's own is
    // added from March on. For 1 March 1972: -673 + 1 + 1460 + 1 + 1 = 790, which daysToDate turns
    // back.
    out->value = kDaysBeforeMonth[date->month] + (years + 3) / 4 + years * 365 + ((leap && date->month >= 3) ? 1 : 0)
        + static_cast<std::int32_t>(date->day);
    if (date->day >= 1 && date->day <= 31)
        out->status = FIELD_VALID;
}

void FieldValue_toTimeOfDay(const FieldValue* v, N2KTimeOfDay* out)
{
    *out = { 0, 0, 0, 0 };
    if (!FieldValue_isUsable(v))
        return;
    // Rescaling works on a copy, so the caller's value keeps its resolution.
    FieldValue micro = *v;
    FieldValue_rescale(&micro, -6);
    if (micro.value < 0)
        return;
    const std::uint64_t total = static_cast<std::uint64_t>(micro.value);
    const std::uint64_t seconds = total / 1000000;
    // Hours are not folded at a day's end: 86401 seconds read as 24:00:01.
    out->hours = static_cast<std::uint32_t>(seconds / 3600);
    out->minutes = static_cast<std::uint32_t>(seconds % 3600 / 60);
    out->seconds = static_cast<std::uint32_t>(seconds % 60);
    out->microseconds = static_cast<std::uint32_t>(total % 1000000);
}

std::int64_t FieldValue_fromTimeOfDay(const N2KTimeOfDay* time, FieldValue* out)
{
    out->decimalExponent = -6;
    out->multiplier = 1;
    if (time->hours > 23 || time->minutes >= 60 || time->seconds >= 60) {
        // The 0 returned here is also midnight's value; only the status tells them apart.
        out->value = 0;
        out->status = FIELD_NOT_AVAILABLE;
        return 0;
    }
    out->status = FIELD_VALID;
    // The cast makes the sum 64-bit, as a day's microseconds do not fit 32 bits.
    out->value = (static_cast<std::int64_t>(time->hours) * 3600 + time->minutes * 60 + time->seconds) * 1000000
        + time->microseconds;
    return out->value;
}

void FieldValue_toLatitude(const FieldValue* v, N2KPosition* out)
{
    toPosition(v, 'N', 'S', out);
}

void FieldValue_toLongitude(const FieldValue* v, N2KPosition* out)
{
    toPosition(v, 'E', 'W', out);
}
