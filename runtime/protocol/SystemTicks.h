#pragma once
#include <cstdint>

namespace QCCompLib {

// The runtime library's own millisecond clock, one for the whole process. Each runtime's
// "RuntimeSystemTimer" thread refreshes it; message stamps, log times, end point activity and
// task accounting read it. It reads 0 until the first refresh. Any thread may read or write it.

std::uint32_t getSystemTicks();
// Stores the value and returns it.
std::uint32_t setSystemTicks(std::uint32_t ticks);
// Unsigned difference, so one wrap of the counter between the two readings is harmless.
std::uint32_t msElapsedSince(std::uint32_t earlier);

} // namespace QCCompLib
