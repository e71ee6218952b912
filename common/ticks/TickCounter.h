#pragma once
#include <cstdint>

// The process-wide millisecond tick. It has no clock of its own: the code that drives time
// (the runtime's 1 ms timer, the programming engine, the translation harness) sets or advances
// it and everyone else reads it. Stamps are compared by unsigned difference, so a wrapped
// counter still gives the elapsed ticks. Readers and the driver may be on different threads.

std::uint32_t tickCount();
// One unit per 100 ticks.
std::uint32_t secondCount();
// Ticks since the coarse count last advanced (0-99).
std::uint8_t tickSubCount();
// Advances by one, skipping 0 on wrap; returns the new sub-count (0 when it wrapped to 100).
std::uint8_t tickIncrement();
// Sets the tick; returns (value / 100) * 100.
std::uint32_t tickSet(std::uint32_t value);
std::uint32_t ticksSince(std::uint32_t stamp);
// The wall clock as a FILETIME value (100 ns units since 1601).
std::uint64_t clockNow();
