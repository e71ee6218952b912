#pragma once
#include "common/tasks/ITaskCommand.h"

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

// The base of the tasks through which a firmware run reaches a device over its BST link: the
// device's end point, the run's logger and the engineer logger (the run's logger when advanced
// output was asked for, else one that discards), the private programming log's path and the
// device record. Only the task that programs makes a programming engine.
class BstProgramTask : public CommonLib::ITaskCommand {
protected:
    BstProgramTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, bool advanced);

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<CommonLib::ILogger> m_engineerLogger;
    std::string m_privateLogPath; // empty when the documents folder is not known
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
};

} // namespace BLLayer
