#pragma once
#include <cstddef>
#include <string>

namespace QCCompLib {

// Told by a port, on the port's own thread, what happened on it.
class IDeviceObserver_s {
public:
    virtual ~IDeviceObserver_s() = default;
    virtual void onError(int code) = 0;
    // A chunk of received bytes, valid during the call. The serial port passes an empty name;
    // the TCP port the address of the device the chunk came from.
    virtual void onRxData(std::string portName, const void* data, std::size_t length) = 0;
    virtual void onConnect() = 0;
    virtual void onDisconnect() = 0;
};

} // namespace QCCompLib
