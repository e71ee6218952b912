/*
 * Reprograms the main application of an IP device with an overlay file sent over FTP. Once the
 * base machine has connected, runSubTask builds and uploads the overlay, then watches the device
 * by ping as it goes away and comes back. The upload needs the session open, while the wait begins
 * by closing it, because that is what sets the device to work. A step that returns a nonzero code
 * ends the sequence, and the code goes back to the file state.
 */
#include "app/maintenance/ftptasks/FtpUploadOverlayTask.h"

#include "app/firmware/quop/CreateOverlayQuop.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/ftptasks/FtpTaskStates.h"
#include "app/routes/folders/AppFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/net/HostNames.h"
#include "model/devices/NMEADeviceInfo.h"

#include <chrono>
#include <memory>

namespace QuorKitLib {

FtpUploadOverlayTask::FtpUploadOverlayTask(CommonLib::IFSMEventObserver* observer,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t serialNumber, std::string firmwareFilePath,
    std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced)
    : FtpProgramTask(observer, std::move(logger), serialNumber, std::move(device), adapter, advanced)
    , m_firmwareFilePath(std::move(firmwareFilePath))
{
    addFileState(std::make_shared<FtpUploadOverlayFileState>(this));
    // One for each stepProgress on the way: two in uploadOverlayFile (built, sent) and four in
    // waitForOverlayToFinish (session closed, pings stopped, second disconnect, pings back). A run
    // that fails while waiting for the pings to stop thus ends at 3 of 6.
    m_stepsTotal = 6;
}

FtpUploadOverlayTask::~FtpUploadOverlayTask()
{
    m_detailLogger->logf(resultCode(), "FtpUploadOverlayTask completed %u steps out of %u",
        static_cast<unsigned>(m_stepsDone), static_cast<unsigned>(m_stepsTotal));
}

int FtpUploadOverlayTask::runSubTask()
{
    const int uploaded = uploadOverlayFile();
    if (uploaded != 0)
        return uploaded;
    return waitForOverlayToFinish();
}

int FtpUploadOverlayTask::uploadOverlayFile()
{
    m_stepsDone = 0;
    notifyProgress();
    int result = 0;
    try {
        // A folder of our own for this run: nobody else can put a file in the overlay's place,
        // and nothing of an earlier run is left to be sent instead.
        PrivateOutputFolder folder(tempFolder());
        const std::string localPath = folder.overlayPath();
        const QuorHardwareInfo hardware = m_device ? m_device->hardwareInfo() : QuorHardwareInfo();
        CreateOverlayQuop builder(getQuopFolder());
        builder.setLogger(m_detailLogger);
        builder.setBootBootSupport(true);
        builder.setDevice(m_device);
        builder.create(m_firmwareFilePath, localPath, static_cast<std::uint16_t>(hardware.modelId()),
            hardware.subModelId());
        stepProgress();

        m_overlayRemoteName = overlayFileName;
        result = m_ftp.putFile(localPath, m_overlayRemoteName);
    } catch (const CommonLib::QuorErr& error) {
        // An error that carries code 0 is given a code of its own, since 0 would tell runSubTask
        // to go on and wait for a device that got no overlay.
        result = error.code() != 0 ? error.code() : QVN_ERR_FTP_TASK_EXCEPTION;
        m_logger->logf(result, "New Device firmware could not be built: '%s'", error.getMessage().c_str());
        setResult(result);
        return result;
    } catch (const std::exception& error) {
        result = QVN_ERR_FTP_TASK_EXCEPTION;
        m_logger->logf(result, "New Device firmware could not be built: '%s'", error.what());
        setResult(result);
        return result;
    }
    setResult(result);
    // Told as soon as the file is across, so a device that later fails to come back still counts
    // as written; the control is optional.
    if (result == 0 && m_control)
        m_control->noteWritten();
    if (result == 0)
        m_logger->logf(0, "New Device firmware uploaded via FTP");
    else
        m_logger->logf(result, "New Device firmware upload via FTP failed");
    stepProgress();
    return result;
}

int FtpUploadOverlayTask::waitForOverlayToFinish()
{
    try {
        std::string address;
        // Resolved while the device is still up, because its name may not resolve once it has
        // stopped; both ping waits then use this one address.
        int result = DeviceLib::resolveHostIPv4(hostName(), address);
        setResult(result);
        if (result != 0)
            return result;
        // Closing the session is what lets the device apply the overlay.
        result = disconnect();
        if (result != 0)
            return result;
        stepProgress();
        // The clock starts with the session closed, so the logged total covers the stop and the
        // restart but not the build or the upload.
        const auto started = std::chrono::steady_clock::now();
        m_logger->logf(0, "Waiting for Main App to stop after processing Overlay...");
        // Without this wait the old application, still answering, would be taken for the new one
        // by waitForDevicePingStart.
        result = waitForDevicePingStop(address);
        if (result != 0)
            return result;
        stepProgress();
        result = disconnect();
        if (result != 0)
            return result;
        stepProgress();
        hostName();
        if (m_linkLocal)
            pause(5000);
        m_logger->logf(0, "Waiting for new Main App to start after update...");
        result = waitForDevicePingStart(address);
        if (result != 0)
            return result;
        stepProgress();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        m_logger->logf(0, "Total time taken to reprogram Main App firmware: %lu seconds",
            static_cast<unsigned long>(seconds.count()));
        return resultCode();
    } catch (const CommonLib::QuorErr& error) {
        m_logger->logf(error.code(), "waitForOverlayToFinish failed with error '%s'", error.getMessage().c_str());
        setResult(error.code());
        return error.code();
    }
}

} // namespace QuorKitLib
