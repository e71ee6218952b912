/*
 * Two opposite tasks switch off and on again the one kind of discovery that concerns a device, and
 * record the state in a flag they share. Each first checks the flag, then picks the local, NMEA
 * 2000 or IP branch from the device record, and sets the flag last. A pause and its resume
 * therefore need the same flag and a record of the same kind of device, or the resume would start
 * something other than what was stopped.
 */
#include "app/maintenance/discovery/DeviceDiscoveryTask.h"

#include "app/routes/controllers/IController.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/network/INetwork_s.h"

namespace BLLayer {

namespace {

// Null without a runtime, and callers test the result, so a missing runtime or network skips the
// switch but not the log line or the flag.
QCCompLib::INetwork_s* networkOf(QCCompLib::IRuntime* runtime)
{
    return runtime != nullptr ? runtime->getN2kNetwork() : nullptr;
}

} // namespace

DeviceDiscoveryTask::DeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, Flag discoveryEnabled, std::shared_ptr<IController> ipDeviceMap,
    QCCompLib::IRuntime* serialRuntime)
    : m_device(std::move(device))
    , m_logger(logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>())
    , m_discoveryEnabled(std::move(discoveryEnabled))
    , m_ipDeviceMap(std::move(ipDeviceMap))
    , m_serialRuntime(serialRuntime)
{
}

DisableDeviceDiscoveryTask::DisableDeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, Flag discoveryEnabled, std::shared_ptr<IController> ipDeviceMap,
    QCCompLib::IRuntime* serialRuntime)
    : DeviceDiscoveryTask(
        std::move(logger), std::move(device), std::move(discoveryEnabled), std::move(ipDeviceMap), serialRuntime)
{
}

int DisableDeviceDiscoveryTask::execute()
{
    // Without a device the flag stays true, so a later resume finds discovery running and does
    // nothing either.
    if (!m_discoveryEnabled->load() || !m_device)
        return 0;
    if (m_device->isLocalDevice()) {
        if (QCCompLib::INetwork_s* network = networkOf(m_serialRuntime))
            network->stopLocalDiscovery();
        m_logger->logf(0, "Stopped Local Device Discovery");
    } else if (m_device->isN2kDevice()) {
        if (QCCompLib::INetwork_s* network = networkOf(m_serialRuntime))
            network->disableRemoteNetwork();
        m_logger->logf(0, "Paused NMEA 2000 Device Discovery");
    } else {
        if (m_ipDeviceMap)
            m_ipDeviceMap->deactivate();
        m_logger->logf(0, "Stopped IP Device Discovery");
    }
    // Cleared even when there was no network or controller to stop; otherwise
    // EnableDeviceDiscoveryTask would return at its first test.
    m_discoveryEnabled->store(false);
    return 0;
}

EnableDeviceDiscoveryTask::EnableDeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, Flag discoveryEnabled, std::shared_ptr<IController> ipDeviceMap,
    QCCompLib::IRuntime* serialRuntime)
    : DeviceDiscoveryTask(
        std::move(logger), std::move(device), std::move(discoveryEnabled), std::move(ipDeviceMap), serialRuntime)
{
}

int EnableDeviceDiscoveryTask::execute()
{
    // The reverse of the pause's test: only a flag that is false lets the resume go on.
    if (m_discoveryEnabled->load() || !m_device)
        return 0;
    if (m_device->isLocalDevice()) {
        if (QCCompLib::INetwork_s* network = networkOf(m_serialRuntime))
            network->startLocalDiscovery();
        m_logger->logf(0, "Restarted Local Device Discovery");
    } else if (m_device->isN2kDevice()) {
        if (QCCompLib::INetwork_s* network = networkOf(m_serialRuntime))
            network->enableRemoteNetwork();
        m_logger->logf(0, "Resumed NMEA 2000 Device Discovery");
    } else {
        if (m_ipDeviceMap)
            m_ipDeviceMap->activate();
        m_logger->logf(0, "Restarted IP Device Discovery");
    }
    m_discoveryEnabled->store(true);
    return 0;
}

} // namespace BLLayer
