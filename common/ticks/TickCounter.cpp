#include "common/ticks/TickCounter.h"

#include "platform/time/Clocks.h"

#include <atomic>

namespace {
std::atomic<std::uint32_t> tick{0};
std::atomic<std::uint8_t> subCount{0};
std::atomic<std::uint32_t> coarseCount{0};
} // namespace

std::uint32_t tickCount()
{
    return tick.load(std::memory_order_relaxed);
}

std::uint32_t secondCount()
{
    return coarseCount.load(std::memory_order_relaxed);
}

std::uint8_t tickSubCount()
{
    return subCount.load(std::memory_order_relaxed);
}

std::uint8_t tickIncrement()
{
    std::uint32_t next = tick.load(std::memory_order_relaxed) + 1;
    if (next == 0)
        next = 1;
    tick.store(next, std::memory_order_relaxed);
    std::uint8_t sub = static_cast<std::uint8_t>(subCount.load(std::memory_order_relaxed) + 1);
    if (sub >= 100) {
        sub = 0;
        coarseCount.fetch_add(1, std::memory_order_relaxed);
    }
    subCount.store(sub, std::memory_order_relaxed);
    return sub;
}

std::uint32_t tickSet(std::uint32_t value)
{
    tick.store(value, std::memory_order_relaxed);
    coarseCount.store(value / 100, std::memory_order_relaxed);
    subCount.store(static_cast<std::uint8_t>(value % 100), std::memory_order_relaxed);
    return (value / 100) * 100;
}

std::uint32_t ticksSince(std::uint32_t stamp)
{
    return tickCount() - stamp;
}

std::uint64_t clockNow()
{
    return PlatformLib::fileTimeNow();
}
