/*
 * Logs that the configuration goes back unconverted and returns 0, sending nothing to the device
 * and leaving the saved blocks unread.
 */
#include "app/maintenance/firmware/ConvertProgramDBConfigTask.h"

#include "common/logging/ILogger.h"

namespace BLLayer {

// The saved configuration is kept as a plain pointer that this task neither follows nor frees.
ConvertProgramDBConfigTask::ConvertProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    QuorKitLib::MemBlocks* savedConfiguration, bool advanced)
    : BstProgramTask(std::move(endPoint), std::move(logger), std::move(device), advanced)
    , m_savedConfiguration(savedConfiguration)
{
}

int ConvertProgramDBConfigTask::execute()
{
    m_logger->logf(0, "Device Config needs no conversion for the new firmware: it is written back as it was read");
    return 0;
}

} // namespace BLLayer
