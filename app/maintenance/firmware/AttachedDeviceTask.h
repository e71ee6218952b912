#pragma once
#include "common/tasks/ITaskCommand.h"

#include <cstdint>
#include <memory>
#include <string>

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

class ProgrammingControl;

// The base of the looks a firmware run takes at the device on the port: the device's end point,
// the run's logger, the record the run was chosen from, the version the run writes (thousandths)
// and the run's control.
class AttachedDeviceTask : public CommonLib::ITaskCommand {
protected:
    AttachedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::uint16_t wanted,
        std::shared_ptr<ProgrammingControl> control)
        : m_endPoint(std::move(endPoint))
        , m_logger(std::move(logger))
        , m_device(std::move(device))
        , m_wanted(wanted)
        , m_control(std::move(control))
    {
    }

    // The unit other than the chosen one that the run's hold heard, as the user reads it ("a device
    // of SID 3000000000"): what a read the end point refused (QVN_ERR_FW_WRONG_DEVICE) is told by.
    std::string heldUnitText() const;

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::uint16_t m_wanted;
    std::shared_ptr<ProgrammingControl> m_control;
};

} // namespace BLLayer
