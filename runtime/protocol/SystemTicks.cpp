#include "runtime/protocol/SystemTicks.h"

#include <atomic>

namespace QCCompLib {

namespace {
// Written by the timer threads of every runtime and read everywhere without a lock; the atomic
// keeps that well defined. Relaxed order is enough: nothing else is published through it.
std::atomic<std::uint32_t> systemTicks { 0 };
} // namespace

std::uint32_t getSystemTicks()
{
    return systemTicks.load(std::memory_order_relaxed);
}

std::uint32_t setSystemTicks(std::uint32_t ticks)
{
    systemTicks.store(ticks, std::memory_order_relaxed);
    return ticks;
}

std::uint32_t msElapsedSince(std::uint32_t earlier)
{
    return getSystemTicks() - earlier;
}

} // namespace QCCompLib
