#pragma once
#include "common/tasks/ITaskCommand.h"

#include <atomic>
#include <memory>

class IController;

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IRuntime;
}

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayer {

// Pauses and resumes the discovery that watches a device while its firmware is changed: the
// serial runtime's local device discovery for the attached device, the NMEA 2000 remote
// network for a device on the bus, the "IPDeviceMap" controller for an IP device (tested in
// that order). The flag, shared with the firmware patch controller, is true while discovery
// runs; a pause while paused and a resume while running do nothing. Both always give 0.
class DeviceDiscoveryTask : public CommonLib::ITaskCommand {
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

protected:
    DeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        Flag discoveryEnabled, std::shared_ptr<IController> ipDeviceMap, QCCompLib::IRuntime* serialRuntime);

    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    Flag m_discoveryEnabled;
    std::shared_ptr<IController> m_ipDeviceMap;
    QCCompLib::IRuntime* m_serialRuntime; // not owned
};

class DisableDeviceDiscoveryTask : public DeviceDiscoveryTask {
public:
    DisableDeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, Flag discoveryEnabled,
        std::shared_ptr<IController> ipDeviceMap, QCCompLib::IRuntime* serialRuntime);
    int execute() override;
    const char* name() override { return "DisableDeviceDiscoveryTask"; }
};

class EnableDeviceDiscoveryTask : public DeviceDiscoveryTask {
public:
    EnableDeviceDiscoveryTask(std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, Flag discoveryEnabled,
        std::shared_ptr<IController> ipDeviceMap, QCCompLib::IRuntime* serialRuntime);
    int execute() override;
    const char* name() override { return "EnableDeviceDiscoveryTask"; }
};

} // namespace BLLayer
