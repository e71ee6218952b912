#pragma once
#include "runtime/protocol/streams/Stream.h"

#include <cstdint>

namespace QCCompLib {

// Whether a message delivered with carriedSender (carriedSenderOfDelivery) comes from an end
// point's own device. The gateway's and an IP device's own messages arrive as they are; what
// arrives carried in NMEA 2000 was sent by some device on the bus. A device behind the gateway
// is heard only through carried messages from its own source address.
inline bool isOwnDeviceSender(bool behindGateway, std::uint8_t deviceAddress, int carriedSender)
{
    return behindGateway ? carriedSender == deviceAddress : carriedSender == kNotCarried;
}

} // namespace QCCompLib
