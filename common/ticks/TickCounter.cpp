/*
 * Serves tick, coarse and sub-count reads either from the platform's process milliseconds or from
 * a simulated clock. Each read asks simulation() first, which prefers the calling thread's clock
 * to the process-wide one and returns null for real time. tickIncrement and tickSet make the same
 * choice, so they move the clock their caller reads. clockNow bypasses all this.
 */
#include "common/ticks/TickCounter.h"

#include "platform/time/Clocks.h"

#include <atomic>

namespace {

// A simulated clock. Each value is read without a lock by other threads, which see either the
// old or the new value of each.
struct SimulatedClock {
    std::atomic<std::uint32_t> tick { 0 };
    std::atomic<std::uint8_t> sub { 0 };
    std::atomic<std::uint32_t> coarse { 0 };
};

// Static storage, not the TickSimulation objects: a reader that found a simulation just before
// it ended still reads live memory.
SimulatedClock processClock;
std::atomic<int> processDepth { 0 };
thread_local SimulatedClock threadClock;
thread_local int threadDepth = 0;

SimulatedClock* simulation()
{
    if (threadDepth > 0)
        return &threadClock;
    // Pairs with the release in the TickSimulation constructor: a thread that sees the raised
    // depth also sees the starting values stored before it.
    if (processDepth.load(std::memory_order_acquire) > 0)
        return &processClock;
    return nullptr;
}

constexpr std::uint64_t kTicksPerCoarse = 100;

std::uint32_t realTick()
{
    const std::uint64_t ms = PlatformLib::processMilliseconds();
    const auto tick = static_cast<std::uint32_t>(ms);
    // Once the counter has wrapped, 0 is never a tick.
    return tick == 0 && ms > 0 ? 1 : tick;
}

} // namespace

std::uint32_t tickCount()
{
    if (SimulatedClock* clock = simulation())
        return clock->tick.load(std::memory_order_relaxed);
    return realTick();
}

std::uint32_t secondCount()
{
    if (SimulatedClock* clock = simulation())
        return clock->coarse.load(std::memory_order_relaxed);
    return static_cast<std::uint32_t>(PlatformLib::processMilliseconds() / kTicksPerCoarse);
}

std::uint8_t tickSubCount()
{
    if (SimulatedClock* clock = simulation())
        return clock->sub.load(std::memory_order_relaxed);
    return static_cast<std::uint8_t>(PlatformLib::processMilliseconds() % kTicksPerCoarse);
}

std::uint8_t tickIncrement()
{
    SimulatedClock* clock = simulation();
    if (clock == nullptr)
        return tickSubCount();
    std::uint32_t next = clock->tick.load(std::memory_order_relaxed) + 1;
    if (next == 0)
        next = 1;
    clock->tick.store(next, std::memory_order_relaxed);
    auto sub = static_cast<std::uint8_t>(clock->sub.load(std::memory_order_relaxed) + 1);
    // From sub 99 the next step gives sub 0 and one more coarse unit. Sub is counted apart from
    // the tick, so the skipped 0 does not disturb it.
    if (sub >= kTicksPerCoarse) {
        sub = 0;
        clock->coarse.fetch_add(1, std::memory_order_relaxed);
    }
    clock->sub.store(sub, std::memory_order_relaxed);
    return sub;
}

std::uint32_t tickSet(std::uint32_t value)
{
    if (SimulatedClock* clock = simulation()) {
        clock->tick.store(value, std::memory_order_relaxed);
        clock->coarse.store(value / kTicksPerCoarse, std::memory_order_relaxed);
        clock->sub.store(static_cast<std::uint8_t>(value % kTicksPerCoarse), std::memory_order_relaxed);
    }
    // Worked out from value alone, simulation or not: 1234 returns 1200, and a simulated clock
    // then holds coarse 12 and sub 34.
    return (value / kTicksPerCoarse) * kTicksPerCoarse;
}

std::uint32_t ticksSince(std::uint32_t stamp)
{
    // Unsigned subtraction survives a wrap: stamp 0xFFFFFFF0 read at tick 0x10 gives 0x20, so 32
    // ticks.
    return tickCount() - stamp;
}

std::uint64_t clockNow()
{
    return PlatformLib::fileTimeNow();
}

// The saved values are read in the initialiser list, before the depth rises, so they come from the
// clock in force until now.
TickSimulation::TickSimulation(Reach_e reach)
    : m_reach(reach)
    , m_savedTick(tickCount())
    , m_savedCoarse(secondCount())
    , m_savedSub(tickSubCount())
{
    SimulatedClock& clock = m_reach == thisThread ? threadClock : processClock;
    clock.tick.store(m_savedTick, std::memory_order_relaxed);
    clock.coarse.store(m_savedCoarse, std::memory_order_relaxed);
    clock.sub.store(m_savedSub, std::memory_order_relaxed);
    if (m_reach == thisThread)
        ++threadDepth;
    else
        processDepth.fetch_add(1, std::memory_order_release);
}

TickSimulation::~TickSimulation()
{
    // The clock the simulation started from, simulated or real, is the clock again.
    SimulatedClock& clock = m_reach == thisThread ? threadClock : processClock;
    // Put back before the depth drops, since an enclosing simulation of the same reach goes on
    // using this very clock.
    clock.tick.store(m_savedTick, std::memory_order_relaxed);
    clock.coarse.store(m_savedCoarse, std::memory_order_relaxed);
    clock.sub.store(m_savedSub, std::memory_order_relaxed);
    if (m_reach == thisThread)
        --threadDepth;
    else
        processDepth.fetch_sub(1, std::memory_order_release);
}
