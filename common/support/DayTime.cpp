/*
 * Converts clock times to and from seconds and day fractions in integer arithmetic, without state
 * or range checks.
 */
#include "common/support/DayTime.h"

// A fraction unit is 86400 / 65536 s = 675 / 512 s, so fraction * 675 counts 1/512 seconds.
namespace {
constexpr std::uint32_t kSecondsPerFractionNumerator = 675;
constexpr std::uint32_t kTicksPerSecond = 512;
} // namespace

void secondsToTime(std::uint32_t seconds, ClockTime* out)
{
    out->hours = static_cast<std::int32_t>(seconds / 3600);
    out->minutes = static_cast<std::int32_t>(seconds / 60 % 60);
    out->seconds = static_cast<std::int32_t>(seconds % 60);
    out->spare1 = 0;
    out->spare2 = 0;
}

void dayFractionToTime(std::uint16_t fraction, ClockTime* out)
{
    // The largest fraction gives 65535 * 675 = 44236125, which fits 32 bits; 32768 gives 22118400
    // ticks, or 12:00:00.
    const std::uint32_t ticks = fraction * kSecondsPerFractionNumerator;
    out->hours = static_cast<std::int32_t>(ticks / (3600 * kTicksPerSecond));
    out->minutes = static_cast<std::int32_t>(ticks / (60 * kTicksPerSecond) % 60);
    out->seconds = static_cast<std::int32_t>(ticks / kTicksPerSecond % 60);
    out->spare1 = 0;
    out->spare2 = 0;
}

std::uint16_t timeToDayFraction(const ClockTime* time)
{
    const std::int64_t seconds
        = std::int64_t { time->hours } * 3600 + std::int64_t { time->minutes } * 60 + time->seconds;
    // Rounds down, and a unit is longer than a second, so a round trip can come back earlier:
    // 00:00:01 becomes 0 and then 00:00:00.
    return static_cast<std::uint16_t>(seconds * kTicksPerSecond / kSecondsPerFractionNumerator);
}
