/*
 * Keeps the latest date, AIS date, UTC and local offset, and chooses which of the two dates is
 * current. DateTimeTracker_init must run first, because it gives each entry the pointer to the
 * shared changed flag that record sets. Updates only file values; the choice is made when the
 * current date is asked for.
 */
#include "standards/repository/DateTimeTracker.h"

#include <climits>
#include <cstdlib>

#include "common/ticks/TickCounter.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2KBinding.h"

namespace {

constexpr std::int32_t kNoChannel = 5;

void record(DateTimeTrackerEntry* e, std::int32_t channel, std::int32_t type, const FieldValue* v, std::int32_t value,
    std::int32_t minimumChange)
{
    e->channel = channel;
    e->type = type;
    e->status = v->status;
    e->stamp = tickCount();
    // The comparison must precede the overwrite of the value, and its 64-bit difference cannot
    // overflow. Each call moves the baseline: with a minimum of 10, a jump from 100 to 110 sets
    // the flag, but ten steps of 1 do not.
    if (std::llabs(static_cast<long long>(value) - e->value) >= minimumChange)
        *e->changed = 1;
    e->value = value;
}

// An entry counts while its value is usable and younger than an hour; an entry that has
// grown older is marked timed out.
bool counts(DateTimeTrackerEntry* e)
{
    if (!FieldStatus_isUsable(e->status))
        return false;
    if (ticksSince(e->stamp) >= kDateTrackerLifetimeTicks) {
        // The stored status keeps the entry out until a new value is recorded.
        e->status = FIELD_TIME_OUT;
        return false;
    }
    return true;
}

// Age in ticks, with anything younger than the type's repository timeout taken as 0.
std::int64_t age(const DateTimeTrackerEntry* e)
{
    const std::uint32_t since = ticksSince(e->stamp);
    return since < Repos_timeoutUnits(e->type) * 100u ? 0 : since;
}

} // namespace

void DateTimeTracker_init(DateTimeTracker* t)
{
    // The order must match the DTT_ indexes used in DateTimeTracker_update.
    static const std::int32_t kTypes[DTT_ENTRY_COUNT] = { RD_Date, RD_AIS_PositionDate, RD_UTC, RD_UTCLocalOffset };
    for (int i = 0; i < DTT_ENTRY_COUNT; ++i)
        t->entries[i] = { 0, FIELD_NO_DATA_YET, kNoChannel, 0, kTypes[i], &t->changed };
    t->current = nullptr;
    t->changed = 0;
}

void DateTimeTracker_update(DateTimeTracker* t, std::int32_t channel, std::int32_t type, const FieldValue* v)
{
    if (v == nullptr)
        return;
    switch (type) {
    case RD_Date:
        record(&t->entries[DTT_DATE], channel, type, v, static_cast<std::int32_t>(v->value), 1);
        break;
    case RD_AIS_PositionDate:
        record(&t->entries[DTT_AIS_DATE], channel, type, v, static_cast<std::int32_t>(v->value), 1);
        break;
    case RD_UTC: // tenths of milliseconds to seconds of the day
        // 450000000 becomes 45000 seconds, which is 12:30; only a jump of 10 seconds or more
        // counts as a change.
        record(&t->entries[DTT_UTC], channel, type, v, static_cast<std::int32_t>(v->value / 10000), 10);
        break;
    case RD_UTCLocalOffset:
        record(&t->entries[DTT_LOCAL_OFFSET], channel, type, v, static_cast<std::int32_t>(v->value), 1);
        break;
    default:
        break;
    }
}

std::int32_t DateTimeTracker_currentDate(DateTimeTracker* t, N2KCalendarDate* out)
{
    DateTimeTrackerEntry* date = &t->entries[DTT_DATE];
    DateTimeTrackerEntry* aisDate = &t->entries[DTT_AIS_DATE];
    std::int64_t best = INT32_MAX;
    if (counts(date)) {
        best = age(date);
        t->current = date;
    }
    // The strict comparison gives a tie to the plain date, and two fresh entries do tie, both
    // having age 0.
    if (counts(aisDate) && age(aisDate) < best)
        t->current = aisDate;
    // When neither date counts, an earlier choice stays current and is returned with its present
    // status, such as timed out.
    if (t->current == nullptr)
        return FIELD_NOT_AVAILABLE;
    daysToDate(t->current->value, t->current->status, out);
    return t->current->status;
}
