#pragma once
#include <cstdint>

// Times of day as seconds and as the devices' 16-bit day fraction (65536 units per day).

struct ClockTime {
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t spare1; // set to 0 by the conversions
    std::int32_t spare2; // set to 0 by the conversions
};

// hours is not reduced modulo 24.
void secondsToTime(std::uint32_t seconds, ClockTime* out);
// Rounds down to whole seconds.
void dayFractionToTime(std::uint16_t fraction, ClockTime* out);
// The fraction kept in 16 bits: 24:00:00 wraps to 0.
std::uint16_t timeToDayFraction(const ClockTime* time);
