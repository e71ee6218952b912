/*
 * Forwards tick reads, sets and elapsed-time questions to the common tick counter, keeping no
 * state of its own.
 */
#include "runtime/protocol/SystemTicks.h"

#include "common/ticks/TickCounter.h"

namespace QCCompLib {

std::uint32_t getSystemTicks()
{
    return tickCount();
}

std::uint32_t setSystemTicks(std::uint32_t ticks)
{
    tickSet(ticks);
    return ticks;
}

std::uint32_t msElapsedSince(std::uint32_t earlier)
{
    return ticksSince(earlier);
}

} // namespace QCCompLib
