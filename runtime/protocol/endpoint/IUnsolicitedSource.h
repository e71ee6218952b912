#pragma once
#include <cstdint>

namespace QCCompLib {

// What the unsolicited-report registry needs of the end point that owns it.
class IUnsolicitedSource {
public:
    virtual int getProtocolMode() = 0;
    virtual std::uint8_t getDeviceAddress() = 0;
    // Whether a report delivered with this sender (carriedSenderOfDelivery) comes from the end
    // point's own device.
    virtual bool isOwnDeviceSender(int carriedSender) = 0;
    virtual void markUnsolicitedReceived() = 0;

protected:
    ~IUnsolicitedSource() = default;
};

} // namespace QCCompLib
