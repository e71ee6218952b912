#pragma once
#include "runtime/core/ActiveObjectEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QCCompLib {

// A chunk of bytes received by a port: kind 3 with the port's name (a TCP port names the
// device's address), kind 2 for a port that passes no name (the serial port). The event holds
// its own copy of the bytes.
class DeviceDataEvent : public ActiveObjectEvent {
public:
    DeviceDataEvent(std::string name, const void* data, std::size_t length)
        : ActiveObjectEvent(name.empty() ? AO_EVENT_DEVICE_DATA_UNNAMED : AO_EVENT_DEVICE_DATA)
        , portName(std::move(name))
        , bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + length)
    {
    }

    const std::string* linkName() const override { return portName.empty() ? nullptr : &portName; }
    std::size_t byteCount() const override { return bytes.size(); }
    const std::uint8_t* data() const { return bytes.data(); }
    std::size_t length() const { return bytes.size(); }

    std::string portName;
    std::vector<std::uint8_t> bytes;
};

class DeviceConnectEvent : public ActiveObjectEvent {
public:
    DeviceConnectEvent()
        : ActiveObjectEvent(AO_EVENT_DEVICE_CONNECT)
    {
    }
};

class DeviceDisconnectEvent : public ActiveObjectEvent {
public:
    DeviceDisconnectEvent()
        : ActiveObjectEvent(AO_EVENT_DEVICE_DISCONNECT)
    {
    }
};

} // namespace QCCompLib
