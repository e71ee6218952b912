/*
 * Gathers what the programming tasks share and puts a discarding logger in place of a missing one,
 * so that derived tasks can log without a null check.
 */
#include "app/maintenance/firmware/BstProgramTask.h"

#include "app/routes/folders/AppFolders.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

namespace BLLayer {

namespace {

std::string privateLogPath()
{
    try {
        return getLogsFolder() + "Private_log.txt";
    } catch (const CommonLib::QuorErr&) {
        // Without a documents folder the programming goes on without its private log.
        return {};
    }
}

} // namespace

// The engineer logger is taken from m_logger because the parameter may already have been moved
// from. This relies on m_logger being declared before it in the class.
BstProgramTask::BstProgramTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, bool advanced)
    : m_endPoint(std::move(endPoint))
    , m_logger(logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>())
    , m_engineerLogger(advanced ? m_logger : std::make_shared<CommonLib::NullLogger>())
    , m_privateLogPath(privateLogPath())
    , m_device(std::move(device))
{
}

} // namespace BLLayer
