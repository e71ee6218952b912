#pragma once
#include "runtime/core/ipnet/IIpDiscoveryHost.h"

namespace QCCompLib {

class IRuntime;

// The runtime's own IP links and logger. Without a runtime no link can be made and nothing is
// logged.
class RuntimeDiscoveryHost final : public IIpDiscoveryHost {
public:
    explicit RuntimeDiscoveryHost(IRuntime* runtime);

    std::shared_ptr<EndPoint> connectIpDevice(const std::string& address, std::uint16_t port) override;
    void disconnectIpDevice(std::shared_ptr<EndPoint> endPoint) override;
    std::shared_ptr<CommonLib::ILogger> logger() override;

private:
    IRuntime* m_runtime; // not owned; may be null
    std::shared_ptr<CommonLib::ILogger> m_nullLogger;
};

} // namespace QCCompLib
