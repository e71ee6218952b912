#include "app/maintenance/firmware/BstWaitMainAppStartupTask.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <chrono>
#include <thread>

namespace BLLayer {

BstWaitMainAppStartupTask::BstWaitMainAppStartupTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, bool advanced)
    : BstProgramTask(std::move(endPoint), std::move(logger), std::move(device), advanced)
{
}

void BstWaitMainAppStartupTask::onStartupStatus(const StartupStatusReport*)
{
    {
        std::lock_guard lock(m_mutex);
        m_heard = true;
    }
    m_started.notify_all();
}

int BstWaitMainAppStartupTask::execute()
{
    m_logger->logf(0, "Waiting for Main Application to restart...");
    {
        std::lock_guard lock(m_mutex);
        m_heard = false;
    }
    int result = m_endPoint->addUnsolicitedObserver(this);
    if (result == 0) {
        std::unique_lock lock(m_mutex);
        if (m_started.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return m_heard; })) {
            lock.unlock();
            m_logger->logf(0, "Detected Main Application restart");
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        } else {
            result = QVN_ERR_CMD_TIMEOUT;
            m_logger->logf(result, "Main Application restart detection timed-out");
        }
    }
    // Also after a failed registration: an observer left behind would outlive this task.
    m_endPoint->removeUnsolicitedObserver(this);
    return result;
}

} // namespace BLLayer
