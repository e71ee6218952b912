#pragma once
#include "model/messages/N2KMsg.h"
#include "runtime/core/ActiveObjectEvent.h"

#include <cstdint>
#include <memory>

namespace QCCompLib {

class LocalNMEADeviceInfo;

// The events the network view posts to the runtime's event queue and handles on its thread.

// One received NMEA 2000 message, copied once off the link's thread.
class N2kMsg_Event : public ActiveObjectEvent {
public:
    explicit N2kMsg_Event(std::unique_ptr<N2KMsg> message)
        : ActiveObjectEvent(AO_EVENT_N2K_MESSAGE)
        , msg(std::move(message))
    {
    }
    std::unique_ptr<N2KMsg> msg;
};

class ISORequest_Event : public ActiveObjectEvent {
public:
    ISORequest_Event(int requestedPgn, int requestDestination)
        : ActiveObjectEvent(AO_EVENT_ISO_REQUEST)
        , pgn(requestedPgn)
        , destination(requestDestination)
    {
    }
    int pgn;
    int destination;
};

// A device named by its 64-bit NAME: kinds 14 (invalidate) and 15 (remove).
class DeviceName_Event : public ActiveObjectEvent {
public:
    DeviceName_Event(int eventKind, std::uint64_t deviceName)
        : ActiveObjectEvent(eventKind)
        , name(deviceName)
    {
    }
    std::uint64_t name;
};

class InvalidateDevice_Event : public DeviceName_Event {
public:
    explicit InvalidateDevice_Event(std::uint64_t deviceName)
        : DeviceName_Event(AO_EVENT_INVALIDATE_DEVICE, deviceName)
    {
    }
};

class RemoveDevice_Event : public DeviceName_Event {
public:
    explicit RemoveDevice_Event(std::uint64_t deviceName)
        : DeviceName_Event(AO_EVENT_REMOVE_DEVICE, deviceName)
    {
    }
};

class LocalDeviceChanged_Event : public ActiveObjectEvent {
public:
    explicit LocalDeviceChanged_Event(std::shared_ptr<const LocalNMEADeviceInfo> information)
        : ActiveObjectEvent(AO_EVENT_LOCAL_DEVICE_CHANGED)
        , info(std::move(information))
    {
    }
    std::shared_ptr<const LocalNMEADeviceInfo> info;
};

} // namespace QCCompLib
