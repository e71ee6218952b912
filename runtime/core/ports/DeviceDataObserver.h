#pragma once
#include "runtime/protocol/ports/IDeviceObserver_s.h"

namespace QCCompLib {

class IDeviceDataTarget;

// Registered by a protocol on its connection's port. Runs on the port's threads and does
// nothing there but copy: received bytes and connection changes become events on the runtime's
// queue, so that they are handled on the worker. Port errors go straight to the connection's
// observers.
class DeviceDataObserver : public IDeviceObserver_s {
public:
    explicit DeviceDataObserver(IDeviceDataTarget* connection)
        : m_connection(connection)
    {
    }

    void onError(int code) override;
    void onRxData(std::string portName, const void* data, std::size_t length) override;
    void onConnect() override;
    void onDisconnect() override;

private:
    IDeviceDataTarget* m_connection;
};

} // namespace QCCompLib
