#pragma once
#include <cstdint>

namespace PlatformLib {

// Milliseconds on the steady clock since the process first asked; never goes back, ignores
// changes of the wall clock. Every elapsed-time measure of the system uses it.
std::uint64_t steadyMilliseconds();

// Milliseconds since the process started, on the kernel's boot-time clock: never goes back,
// ignores changes of the wall clock and counts time spent suspended. The start is the kernel's
// record of the process, so every copy of this code in the process (the runtime library
// carries its own) counts the very same milliseconds.
std::uint64_t processMilliseconds();

// The current wall-clock time as a 64-bit FILETIME value: 100-nanosecond units since
// 1 January 1601 UTC, the form devices and stored files carry.
std::uint64_t fileTimeNow();

// Local time of day of the wall clock.
struct TimeOfDay_s {
    int hours;
    int minutes;
    int seconds;
};
TimeOfDay_s localTimeOfDay();

} // namespace PlatformLib
