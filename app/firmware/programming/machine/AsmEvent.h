#pragma once
#include <cstdint>

namespace QuorKitLib {

// Signals the machine keeps for itself; every other value belongs to the subclass.
inline constexpr std::int32_t ASIG_ENTRY = 1;
inline constexpr std::int32_t ASIG_EXIT = 2;

// One queued event, always held by shared pointer.
class AsmEvent {
public:
    explicit AsmEvent(std::int32_t signal, std::int32_t code = 0)
        : signal(signal)
        , code(code)
    {
    }
    virtual ~AsmEvent() = default;

    std::int32_t signal;
    // A result code that travels with the signal (an error reported by another thread).
    std::int32_t code;
};

// An event that waits on the timed list until it is due.
class AsmPendingEvent : public AsmEvent {
public:
    using AsmEvent::AsmEvent;
    virtual bool isDue() = 0;
};

// A signal posted after a delay in milliseconds of the process tick.
class AsmEvent_PostInTime : public AsmPendingEvent {
public:
    AsmEvent_PostInTime(std::int32_t signal, std::int32_t delayMs);

    // The tick difference is taken as signed, so the wrap of the tick does not matter.
    bool isDue() override;
    bool isExpired() const { return m_expired; }
    std::int32_t delay() const { return m_delay; }
    // Milliseconds left at the last isDue (0 or less once due).
    std::int32_t remaining() const { return m_remaining; }

private:
    std::uint32_t m_postTick;
    bool m_expired = false;
    std::int32_t m_delay;
    std::uint32_t m_dueTick;
    std::uint32_t m_lastCheckTick;
    std::int32_t m_remaining;
};

} // namespace QuorKitLib
