#pragma once
#include "common/tasks/ITaskCommand.h"
#include "runtime/protocol/codec/IdentityPayloads.h"

#include <memory>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class NMEADeviceInfo;

// Asks a device for its NMEA 2000 product information. Built and run at once by its caller,
// which then reads the answer from the task.
class GetNmeaProductInfoTask : public CommonLib::ITaskCommand {
public:
    GetNmeaProductInfoTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<NMEADeviceInfo> device,
        std::shared_ptr<CommonLib::ILogger> logger);

    // The end point's code: 0 on success.
    int execute() override;
    const char* name() override { return "GetNmeaProductInfoTask"; }
    // The answer of the last run, by value; its texts end in a NUL (bytes 0xFF read as NUL).
    ::ProductInfoRecord productInfo() const;

private:
    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::shared_ptr<NMEADeviceInfo> m_device;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    ProductInfoResult m_reply;
};

} // namespace QuorKitLib
