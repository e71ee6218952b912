/*
 * Confirms an update by asking the restarted device for its version. The task waits, replaces its
 * link where it can, reads the running version and compares it first with the expected version,
 * then with the one in the device's record. On a mismatch it leaves an explanation with the
 * control, if one was set before execute(), and returns the matching code.
 */
#include "app/maintenance/firmware/BstCheckNewFirmwareTask.h"

#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/IRuntime.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <chrono>
#include <string>
#include <thread>

namespace BLLayer {

BstCheckNewFirmwareTask::BstCheckNewFirmwareTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    int expectedVersion, QCCompLib::IRuntime* ipRuntime)
    : BstProgramTask(std::move(endPoint), std::move(logger), std::move(device), true)
    , m_expectedVersion(expectedVersion)
    , m_ipRuntime(ipRuntime)
{
}

int BstCheckNewFirmwareTask::execute()
{
    m_logger->logf(0, "Pause to allow Main App to fully start...");
    // Blocks the calling thread for the whole pause, even when the expected version turns out to
    // be 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(kStartPauseMs));
    if (m_expectedVersion == 0) {
        m_logger->logf(QVN_ERR_FW_VERSION_ZERO, "Unexpected check for Main App. firmware version v0.000");
        return QVN_ERR_FW_VERSION_ZERO;
    }
    m_logger->logf(0, "Checking that Main Application update was success...");

    // The device restarted: its old link is gone. A link that does not know its own address
    // cannot be made anew from itself; the device's record still says where the device is.
    const auto link = std::dynamic_pointer_cast<QCCompLib::EndPoint>(m_endPoint);
    // Without an IP runtime, or with an end point of another class, the read below uses the link
    // the task was given.
    if (m_ipRuntime != nullptr && link) {
        std::shared_ptr<QCCompLib::EndPoint> renewed;
        if (!link->getIpAddress().empty())
            renewed = m_ipRuntime->reconnectIpDevice(link);
        else if (!m_device->ipAddress().empty())
            renewed = m_ipRuntime->connectIpDevice(m_device->ipAddress(), RuntimeManager::kIpDevicePort);
        // When no new link could be made the old one stays, so m_endPoint is never replaced by
        // null and the read's own code reports the failure.
        if (renewed)
            m_endPoint = std::move(renewed);
    }

    int found = 0;
    const int read = readRunningFirmwareVersion(*m_endPoint, m_productInfo, found);
    if (read != 0) {
        m_logger->logf(read, "Failed to read the Main Application's product information");
        return read;
    }
    // The record must still hold the version from before the update; if it were refreshed first,
    // an unchanged device could not be told from an unexpected version.
    const int held = m_device->productInfo().firmwareVersionCode();
    // Tested before the held version, so writing the same version again counts as success: with
    // 2010 held, expected and found, the result is 0.
    if (found == m_expectedVersion) {
        m_logger->logf(0, "Update success: New Main App. firmware v%.3f matches expected v%.3f", found / 1000.0,
            m_expectedVersion / 1000.0);
        return 0;
    }
    // The same choice as versionNotTakenCode makes, so the two must be kept in step.
    if (found == held) {
        m_logger->logf(
            QVN_ERR_FW_VERSION_UNCHANGED, "Update failure: Main App. firmware v%.3f is UNCHANGED", found / 1000.0);
        return notTaken(QVN_ERR_FW_VERSION_UNCHANGED, found);
    }
    m_logger->logf(QVN_ERR_FW_VERSION_UNEXPECTED,
        "Unknown failure: New Main App. firmware v%.3f does NOT match expected v%.3f", found / 1000.0,
        m_expectedVersion / 1000.0);
    return notTaken(QVN_ERR_FW_VERSION_UNEXPECTED, found);
}

// Hands the code back so that execute() can return it directly. For 2020 expected and 2010 found,
// the control's text names 2.020 as written and 2.010 as running.
int BstCheckNewFirmwareTask::notTaken(int code, int found)
{
    // The box names what the device runs now.
    if (m_control)
        m_control->setRefusal(versionNotTakenText(m_expectedVersion, found));
    return code;
}

} // namespace BLLayer
