#include "app/maintenance/firmware/BstWaitMainAppStartupTask.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <algorithm>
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
        result = waitForStartup();
        if (result == 0) {
            m_logger->logf(0, "Detected Main Application restart");
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        } else if (result == QVN_ERR_CMD_TRANSPORT_CLOSED) {
            m_logger->logf(result, "The device's port was closed while its Main Application restarted");
        } else {
            m_logger->logf(result, "Main Application restart detection timed-out");
            // The restart may have been announced before the wait began: what the device runs
            // now may say more than that none was heard.
            if (m_missedRestartLook)
                if (const int seen = m_missedRestartLook(); seen != 0)
                    result = seen;
        }
    }
    // Also after a failed registration: an observer left behind would outlive this task.
    m_endPoint->removeUnsolicitedObserver(this);
    return result;
}

int BstWaitMainAppStartupTask::waitForStartup()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            const auto look
                = std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(kLookMs));
            if (m_started.wait_for(lock, look, [this] { return m_heard; }))
                return 0;
        }
        // Looked at without the lock the runtime's worker takes to tell the status.
        if (m_endPoint->isTransportClosed())
            return QVN_ERR_CMD_TRANSPORT_CLOSED;
        if (std::chrono::steady_clock::now() >= end)
            return QVN_ERR_CMD_TIMEOUT;
    }
}

} // namespace BLLayer
