#pragma once
#include "app/config/enablelists/PGNEnableList.h"
#include "common/tasks/ITaskCommand.h"

#include <memory>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class NMEADeviceInfo;

// Asks a gateway for its supported PGNs and its receive and transmit enable lists, and adds an
// entry per supported PGN to the map (an entry already there stays as it is). Built and run at
// once by its caller.
class GetEnableListsTask : public CommonLib::ITaskCommand {
public:
    GetEnableListsTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<NMEADeviceInfo> device,
        std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<PGNEnableList> list);
    ~GetEnableListsTask() override;

    // 0, also for a device of a family without enable lists; otherwise the code of the first
    // request that failed, and the map is left as it was.
    int execute() override;
    const char* name() override { return "GetEnableListsTask"; }

private:
    struct Replies;

    void logCode(int code, const char* format) const;

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    std::shared_ptr<NMEADeviceInfo> m_device;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<PGNEnableList> m_list;
    std::unique_ptr<Replies> m_replies;
};

} // namespace QuorKitLib
