#pragma once
#include <cstdint>

namespace QCCompLib {

// The runtime library's millisecond clock: the process-wide tick (common/ticks), milliseconds
// since the process started. Message stamps, log times, end point activity and task accounting
// read it; nobody needs to refresh it. Any thread may read it.

std::uint32_t getSystemTicks();
// Moves simulated time (a TickSimulation must exist, see common/ticks/TickCounter.h); returns
// the value.
std::uint32_t setSystemTicks(std::uint32_t ticks);
// Unsigned difference, so one wrap of the counter between the two readings is harmless.
std::uint32_t msElapsedSince(std::uint32_t earlier);

} // namespace QCCompLib
