#pragma once
#include <cstdint>

// The process-wide millisecond tick: milliseconds since the process started
// (PlatformLib::processMilliseconds), read by every thread and driven by nobody, so the
// runtime, the programming engine and the windows all stamp with the same clock, which never
// goes back and ignores changes of the wall clock. Stamps are compared by unsigned difference,
// so a wrapped counter still gives the elapsed ticks; 0 is skipped when the counter wraps.
//
// Simulated time: while a TickSimulation exists the tick stands still and only tickSet and
// tickIncrement move it. Outside a simulation they change nothing: real time is read, never set.

std::uint32_t tickCount();
// One unit per 100 ticks; it keeps counting when the tick wraps.
std::uint32_t secondCount();
// Ticks since the coarse count last advanced (0-99).
std::uint8_t tickSubCount();
// Advances simulated time by one, skipping 0 on wrap; returns the new sub-count (0 when it
// wrapped to 100).
std::uint8_t tickIncrement();
// Sets simulated time; returns (value / 100) * 100.
std::uint32_t tickSet(std::uint32_t value);
std::uint32_t ticksSince(std::uint32_t stamp);
// The wall clock as a FILETIME value (100 ns units since 1601), for dates only: it can jump,
// so no elapsed time is measured with it.
std::uint64_t clockNow();

// Replaces the real tick with a simulated one, frozen at the tick of the moment it is made,
// for its lifetime. Its reach is the thread that makes it (a harness that runs simulated
// milliseconds on its own thread while the rest of the process keeps real time), or the whole
// process (a test whose threads must all see the time it sets). Simulations nest: the inner
// one starts from the outer one's time, and the outer one's time comes back when it ends.
// A process-wide simulation is made and ended by one thread at a time.
class TickSimulation {
public:
    enum Reach_e { thisThread, wholeProcess };

    explicit TickSimulation(Reach_e reach = wholeProcess);
    ~TickSimulation();
    TickSimulation(const TickSimulation&) = delete;
    TickSimulation& operator=(const TickSimulation&) = delete;

private:
    const Reach_e m_reach;
    std::uint32_t m_savedTick;
    std::uint32_t m_savedCoarse;
    std::uint8_t m_savedSub;
};
