#pragma once
#include <string>

namespace QCCompLib {

// Told, on the runtime's event-queue worker, that a serial port was plugged in or removed. The
// service never deletes its observers.
class IDeviceServiceObserver_s {
public:
    virtual void onDeviceAdded(const std::string& portName) = 0;
    virtual void onDeviceRemoved(const std::string& portName) = 0;

protected:
    ~IDeviceServiceObserver_s() = default;
};

} // namespace QCCompLib
