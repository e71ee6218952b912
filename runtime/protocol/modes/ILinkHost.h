#pragma once
#include <memory>
#include <string>

namespace QCCompLib {

class IDevice_s;
class IDeviceObserver_s;

// What a link mode needs of the connection it is attached to. A connection implements it and
// outlives the link modes of its end points.
class ILinkHost {
public:
    // The connection's current port; empty when it has none.
    virtual std::shared_ptr<IDevice_s> getDevice() = 0;
    // A new observer for a port of this connection: it carries the port's received bytes and
    // connection changes to the connection (its event queue and observers).
    virtual std::shared_ptr<IDeviceObserver_s> makeDataObserver() = 0;
    // Only the IP connection keeps one port per device; the others answer false.
    virtual bool isIpConnection() = 0;
    // The IP connection's port for a device address; empty when there is none.
    virtual std::shared_ptr<IDevice_s> findPort(const std::string& deviceName) = 0;

protected:
    ~ILinkHost() = default;
};

} // namespace QCCompLib
