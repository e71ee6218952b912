/*
 * Works out when a delayed signal falls due: the constructor fixes the due tick, and each isDue
 * call compares it with the current tick.
 */
#include "app/firmware/programming/machine/AsmEvent.h"

#include "common/ticks/TickCounter.h"

namespace QuorKitLib {

AsmEvent_PostInTime::AsmEvent_PostInTime(std::int32_t signal, std::int32_t delayMs)
    : AsmPendingEvent(signal)
    , m_postTick(tickCount())
    , m_delay(delayMs)
    , m_dueTick(m_postTick + static_cast<std::uint32_t>(delayMs))
    , m_lastCheckTick(m_postTick)
    , m_remaining(delayMs)
{
}

bool AsmEvent_PostInTime::isDue()
{
    const std::uint32_t now = tickCount();
    m_lastCheckTick = now;
    // With due tick 5 and now 0xFFFFFFFB the difference is 10, so 10 ms remain across the wrap.
    m_remaining = static_cast<std::int32_t>(m_dueTick - now);
    if (m_remaining > 0)
        return false;
    m_expired = true;
    return true;
}

} // namespace QuorKitLib
