#pragma once
#include "common/tasks/ITaskCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayer {

// The first look at the device in a firmware run, before anything is read from it or written
// to it: which firmware version it runs now. A run is chosen from the version the device list
// showed; a device updated elsewhere meanwhile (unplugged, then plugged back) may run a newer
// one. An upgrade or a reinstall (the wanted version not below the one it was chosen from) that
// would write an older version than the device runs now is refused with
// QVN_ERR_FW_DEVICE_NEWER: that downgrade was never asked for. A run chosen as a downgrade (its
// question answered) goes on. The version read is kept in runs for the run's owner; the read's
// own code when the device does not answer it.
class CheckDeviceVersionTask : public CommonLib::ITaskCommand {
public:
    CheckDeviceVersionTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::uint16_t chosenFrom, std::uint16_t wanted,
        std::shared_ptr<std::atomic<int>> runs);

    int execute() override;
    const char* name() override { return "CheckDeviceVersionTask"; }

private:
    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::uint16_t m_chosenFrom;
    std::uint16_t m_wanted;
    std::shared_ptr<std::atomic<int>> m_runs;
};

} // namespace BLLayer
