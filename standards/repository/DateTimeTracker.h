#pragma once
#include <cstdint>

#include "standards/tables/FieldDateTime.h"
#include "standards/tables/FieldValue.h"

// Follows the date and time values stored into the repositories, so that the translation
// engine can stamp sentences with the freshest date whichever side it came from.
struct DateTimeTrackerEntry {
    std::int32_t value;
    std::int32_t status;
    std::int32_t channel;
    std::uint32_t stamp; // tick of the last update
    std::int32_t type; // the repository data type tracked
    std::uint8_t* changed; // the tracker's shared changed flag
};

enum DateTimeTrackerSlot_e {
    DTT_DATE = 0, // RD_Date
    DTT_AIS_DATE = 1, // RD_AIS_PositionDate
    DTT_UTC = 2, // RD_UTC, in seconds of the day
    DTT_LOCAL_OFFSET = 3, // RD_UTCLocalOffset
    DTT_ENTRY_COUNT = 4,
};

struct DateTimeTracker {
    DateTimeTrackerEntry entries[DTT_ENTRY_COUNT];
    DateTimeTrackerEntry* current; // the date entry chosen last; kept between calls
    std::uint8_t changed;
};

// A date older than this (one hour of ticks) no longer counts.
inline constexpr std::uint32_t kDateTrackerLifetimeTicks = 3600000;

void DateTimeTracker_init(DateTimeTracker* t);
void DateTimeTracker_update(DateTimeTracker* t, std::int32_t channel, std::int32_t type, const FieldValue* v);
// The freshest usable date; returns its status, 4 when no date was ever chosen.
std::int32_t DateTimeTracker_currentDate(DateTimeTracker* t, N2KCalendarDate* out);
