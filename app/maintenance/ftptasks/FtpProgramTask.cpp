/*
 * Provides the base of the FTP tasks: a synchronous state machine that connects to a device, runs
 * the file work of a derived task and ends. The constructor sets up the common states, and the
 * derived class completes the machine with addFileState before execute runs it. The states call
 * back into this class to connect, retry, restart and wait for the device. Most steps leave their
 * code in the shared result, which later steps overwrite, so postEvent keeps the first reported
 * failure apart and execute restores it.
 */
#include "app/maintenance/ftptasks/FtpProgramTask.h"

#include "app/config/families/ModelFamilies.h"
#include "app/maintenance/ftptasks/FtpTaskStates.h"
#include "app/routes/folders/AppFolders.h"
#include "app/routes/settings/FileAppSettings.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/kit/IpDevices.h"
#include "common/logging/ILogger.h"
#include "common/net/HostNames.h"
#include "model/devices/NMEADeviceInfo.h"

#include <chrono>
#include <thread>

namespace QuorKitLib {

// The states hold a plain pointer to this task, so they must not be used after it is gone.
FtpProgramTask::FtpProgramTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
    std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced)
    : m_observer(observer)
    , m_logger(logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>())
    , m_serialNumber(serialNumber)
    , m_device(std::move(device))
    , m_adapter(adapter)
{
    // Without advanced logging the details go to a logger that drops them, so callers need no
    // check. m_logger is used here because the parameter has already been moved from.
    m_detailLogger = advanced ? m_logger : std::make_shared<CommonLib::NullLogger>();
    m_webApi.setLogger(m_detailLogger);
    // The token is the program's setting; it is read here, on the thread that makes the task.
    m_webApi.setAuthToken(FileAppSettings().getWebApiToken());
    auto start = std::make_shared<StartFtpProgrammingState>(this);
    addState(start);
    addState(std::make_shared<FtpConnectState>(this));
    addState(std::make_shared<FtpConnectedState>(this));
    addState(std::make_shared<EndFtpProgrammingState>(this));
    setInitialState(start);
    if (m_observer != nullptr)
        addObserver(m_observer);
}

FtpProgramTask::~FtpProgramTask()
{
    if (m_observer != nullptr)
        removeObserver(m_observer);
}

// Called from the derived constructor, as this class does not know the file work. It also adds the
// end state and makes it the final one; the base constructor sets no final state.
void FtpProgramTask::addFileState(std::shared_ptr<CommonLib::State> fileState)
{
    addState(std::move(fileState));
    auto end = std::make_shared<EndSubTaskState>(this);
    addState(end);
    setFinalState(end);
}

// To be called before the task runs. The cached host name is dropped because the new reach may
// name another host, and the link-local flag is worked out again with it.
void FtpProgramTask::setReach(IpDeviceReach_s reach)
{
    m_reach = std::move(reach);
    m_webApi.setServerPort(m_reach.webPort);
    m_ftp.setWalkLimits(m_reach.walkLimits);
    m_hostNameCache.clear();
}

void FtpProgramTask::postEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    // Has to look at the event before it is moved on below. Later failures do not replace the
    // first one: if an upload ends with a failure and the restart after it ends with 0, the
    // failure stays.
    if (m_failureCode == 0 && event && event->name() == "OnComplete" && event->code() != 0)
        m_failureCode = event->code();
    SynchronousFSM::postEvent(std::move(event));
}

int FtpProgramTask::execute()
{
    processEvents();
    // The restart after a failure may well succeed: the task still failed.
    if (m_failureCode != 0)
        setResult(m_failureCode);
    return resultCode();
}

void FtpProgramTask::pauseBetweenAttempts() { pause(1000); }

void FtpProgramTask::pause(std::uint32_t milliseconds)
{
    // A pause function given with the reach takes the place of the real sleep.
    if (m_reach.pause)
        m_reach.pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string FtpProgramTask::tempFolder() const
{
    std::string folder = m_reach.tempFolder.empty() ? getTempFolder() : m_reach.tempFolder;
    ensureTrailingSeparator(folder);
    return folder;
}

int FtpProgramTask::connect()
{
    // An open connection is closed first; the code this leaves as the result is overwritten by the
    // name lookup below.
    if (m_ftp.isConnected())
        disconnect();
    std::string address;
    int result = DeviceLib::resolveHostIPv4(hostName(), address);
    setResult(result);
    if (result != 0)
        return result;
    result = m_ftp.connect(address, "", "", "toolkit_ftp", connectTimeoutMs, m_reach.ftpPort);
    setResult(result);
    // The log row carries a fixed code, while the caller and the result get the client's own.
    if (result != 0)
        m_logger->logf(QVN_FTP_CONNECT_FAILED_ROW, "FTP connect to Device '%s' failed", hostName().c_str());
    else
        m_logger->logf(0, "FTP connected to Device '%s'", hostName().c_str());
    return result;
}

// Called after a failed connect. With a limit of 3, the first three calls post a retry and the
// fourth posts completion with the last result, which postEvent then records as the failure.
void FtpProgramTask::retryConnect()
{
    ++m_retryCount;
    if (m_retryCount > maxRetries) {
        m_logger->logf(resultCode(), "Retry attempts exhausted: connection failed");
        postEvent(std::make_shared<CommonLib::OnCompleteEvent>(resultCode()));
        m_retryCount = 0;
        return;
    }
    m_logger->logf(0, "Retrying to connect (%u)...", m_retryCount);
    postEvent(std::make_shared<CommonLib::OnRetryEvent>());
}

int FtpProgramTask::disconnect()
{
    const int result = m_ftp.disconnect();
    setResult(result);
    m_logger->logf(result, "FTP disconnected from Device '%s'", hostName().c_str());
    return result;
}

// Worked out on first use, together with m_linkLocal, so that flag means nothing until this has
// been called. A host name given with the reach goes before the one made from serial number and
// model.
const std::string& FtpProgramTask::hostName()
{
    if (m_hostNameCache.empty()) {
        m_hostNameCache = !m_reach.hostName.empty() ? m_reach.hostName : ipDeviceHostName(m_serialNumber, modelId());
        m_linkLocal = isLinkLocalHost(m_hostNameCache);
    }
    return m_hostNameCache;
}

const std::string& FtpProgramTask::firmwareVersionText()
{
    // Kept from the first call on, so the saved folder's name does not change during the task even
    // if the device's information does. Without a device the text is "0".
    if (m_firmwareVersionCache.empty())
        m_firmwareVersionCache = std::to_string(m_device ? m_device->productInfo().firmwareVersionCode() : 0);
    return m_firmwareVersionCache;
}

std::string FtpProgramTask::downloadFolderPath()
{
    std::string folder = m_reach.configsFolder.empty() ? getConfigsFolder() : m_reach.configsFolder;
    ensureTrailingSeparator(folder);
    // Host "unit" with version code 24000 below "/cfg" gives "/cfg/unit-24000/".
    return folder + hostName() + "-" + firmwareVersionText() + "/";
}

int FtpProgramTask::modelId() const { return m_device ? m_device->hardwareInfo().modelId() : 0; }

int FtpProgramTask::baseModelId() const { return modelFamilyOf(static_cast<std::uint16_t>(modelId())); }

void FtpProgramTask::stepProgress()
{
    ++m_stepsDone;
    notifyProgress();
}

int FtpProgramTask::waitForDevicePingStop(const std::string& ipv4)
{
    // Called for its side effect: it sets m_linkLocal, which picks the time limit.
    hostName();
    std::uint32_t limit = 70;
    if (m_linkLocal) {
        m_logger->logf(0, "... waiting for Device to stop (60 - 90 seconds)...");
        limit = 90;
    } else {
        m_logger->logf(0, "... waiting for Device to stop (40 - 70 seconds)...");
    }
    try {
        const int seconds = waitForDeviceStopPinging(m_detailLogger, m_adapter, ipv4, 1, limit, m_reach.pingHooks);
        m_logger->logf(0, "Time taken for Device to stop: %lu seconds", static_cast<unsigned long>(seconds));
        // Success leaves the task's result as it was; only a failure sets it.
        return 0;
    } catch (const CommonLib::QuorErr& error) {
        m_logger->logf(error.code(), "waitForDevicePingStop failed with error '%s'", error.getMessage().c_str());
        setResult(error.code());
        return error.code();
    }
}

int FtpProgramTask::waitForDevicePingStart(const std::string& ipv4)
{
    hostName();
    std::uint32_t limit = 20;
    if (m_linkLocal) {
        m_logger->logf(0, "... waiting for Device to start (30 - 90 seconds)...");
        limit = 90;
    } else {
        m_logger->logf(0, "... waiting for Device to start (5 - 20 seconds)...");
    }
    try {
        const int seconds = waitForDeviceStartPinging(m_detailLogger, m_adapter, ipv4, 1, limit, m_reach.pingHooks);
        m_logger->logf(0, "Time taken for Device to start: %lu seconds", static_cast<unsigned long>(seconds));
        return 0;
    } catch (const CommonLib::QuorErr& error) {
        m_logger->logf(error.code(), "waitForDevicePingStart failed with error '%s'", error.getMessage().c_str());
        // The wait for the start reports one fixed code whatever went wrong, unlike the wait for
        // the stop, which passes the error's own code on; the original code is only in the log.
        setResult(QVN_ERR_FTP_START_WAIT);
        return QVN_ERR_FTP_START_WAIT;
    }
}

int FtpProgramTask::restartDevice()
{
    m_logger->logf(0, "Restarting device...");
    std::string address;
    int result = DeviceLib::resolveHostIPv4(hostName(), address);
    setResult(result);
    if (result != 0) {
        m_logger->logf(result, "Restart of Device '%s' failed: host name not resolved", hostName().c_str());
        return result;
    }
    // The address found above serves both this request and the wait below, so the two concern the
    // same host even if the name changes meanwhile.
    result = m_webApi.restartDevice(address);
    setResult(result);
    if (result != 0) {
        m_detailLogger->logf(result, "HTTP connect to '%s' failed", hostName().c_str());
        m_logger->logf(result, "Restart of Device '%s' failed", hostName().c_str());
        return result;
    }
    // A device that has not gone down yet would still answer the first ping and seem to have
    // started.
    pause(2000);
    return waitForDevicePingStart(address);
}

int FtpProgramTask::getFileWithRetry(
    const std::string& remotePath, const std::string& localPath, std::uint32_t attempt, std::uint64_t maxBytes)
{
    // The limit is checked after the download: starting at attempt 1 with a limit of 3, a file is
    // tried up to four times. A file that is too big ends the loop at once, as another try would
    // meet the same size. There is no pause between tries.
    for (;; ++attempt) {
        const int result = m_ftp.getFile(remotePath, localPath, true, maxBytes);
        if (result == 0 || result == QVN_ERR_FTP_FILE_TOO_BIG || attempt > getRetryLimit)
            return result;
    }
}

} // namespace QuorKitLib
