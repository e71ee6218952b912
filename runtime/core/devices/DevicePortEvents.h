#pragma once
#include "runtime/core/ActiveObjectEvent.h"

#include <string>

namespace QCCompLib {

// A serial port arrived; carries the name it is opened by.
class DeviceAdd_Event : public ActiveObjectEvent {
public:
    explicit DeviceAdd_Event(std::string name)
        : ActiveObjectEvent(AO_EVENT_DEVICE_ADD)
        , portName(std::move(name))
    {
    }
    std::string portName;
};

// A serial port went away.
class DeviceRemove_Event : public ActiveObjectEvent {
public:
    explicit DeviceRemove_Event(std::string name)
        : ActiveObjectEvent(AO_EVENT_DEVICE_REMOVE)
        , portName(std::move(name))
    {
    }
    std::string portName;
};

} // namespace QCCompLib
