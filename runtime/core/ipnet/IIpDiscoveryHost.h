#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {

class EndPoint;

// What IP discovery needs of its runtime: a TCP link to a found device, and the log.
class IIpDiscoveryHost {
public:
    // The link's end point; empty when no link could be made.
    virtual std::shared_ptr<EndPoint> connectIpDevice(const std::string& address, std::uint16_t port) = 0;
    virtual void disconnectIpDevice(std::shared_ptr<EndPoint> endPoint) = 0;
    // Never empty.
    virtual std::shared_ptr<CommonLib::ILogger> logger() = 0;

protected:
    ~IIpDiscoveryHost() = default;
};

} // namespace QCCompLib
