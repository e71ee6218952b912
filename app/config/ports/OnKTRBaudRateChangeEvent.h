#pragma once
#include "common/fsm/FSMEvent.h"

#include <cstdint>

namespace QuorKitLib {

// A gateway's serial baud rate was changed: the main window reopens its port at the new rate.
class OnKTRBaudRateChangeEvent : public CommonLib::FSMEvent {
public:
    explicit OnKTRBaudRateChangeEvent(std::int32_t baudRate)
        : FSMEvent(0)
        , m_baudRate(baudRate)
    {
    }
    std::string name() const override { return "OnKTRBaudRateChange"; }
    std::int32_t baudRate() const { return m_baudRate; }

private:
    std::int32_t m_baudRate;
};

} // namespace QuorKitLib
