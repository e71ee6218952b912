/*
 * Forwards link and log requests to the runtime, and stands in for it with harmless defaults when
 * there is none, so callers need no null test on the logger.
 */
#include "runtime/core/ipnet/RuntimeDiscoveryHost.h"

#include "common/logging/ILogger.h"
#include "runtime/core/IRuntime.h"

namespace QCCompLib {

RuntimeDiscoveryHost::RuntimeDiscoveryHost(IRuntime* runtime)
    : m_runtime(runtime)
    , m_nullLogger(std::make_shared<CommonLib::NullLogger>())
{
}

std::shared_ptr<EndPoint> RuntimeDiscoveryHost::connectIpDevice(const std::string& address, std::uint16_t port)
{
    return m_runtime != nullptr ? m_runtime->connectIpDevice(address, port) : nullptr;
}

void RuntimeDiscoveryHost::disconnectIpDevice(std::shared_ptr<EndPoint> endPoint)
{
    if (m_runtime != nullptr && endPoint != nullptr)
        m_runtime->disconnectIpDevice(std::move(endPoint));
}

std::shared_ptr<CommonLib::ILogger> RuntimeDiscoveryHost::logger()
{
    // The fallback covers a runtime that has no logger as well as a missing runtime, which keeps
    // the interface's promise of a non-empty result.
    std::shared_ptr<CommonLib::ILogger> logger = m_runtime != nullptr ? m_runtime->getLogger() : nullptr;
    return logger != nullptr ? logger : m_nullLogger;
}

} // namespace QCCompLib
