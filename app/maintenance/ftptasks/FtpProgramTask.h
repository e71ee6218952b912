#pragma once
#include "app/maintenance/ftp/FTPClient.h"
#include "app/maintenance/webapi/HttpMethods.h"
#include "common/fsm/SynchronousFSM.h"
#include "common/kit/DevicePingWait.h"
#include "common/tasks/ITaskCommand.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
class IFSMEventObserver;
}

namespace QuorKitLib {

class NMEADeviceInfo;

// Where an IP device is reached and how the waits pass their time. The defaults are the
// device's own: its host name from serial number and model, FTP on port 21, the web API on port
// 80, real pings and sleeps, the user's saved-configurations and temporary folders.
struct IpDeviceReach_s {
    std::string hostName; // empty: the device's own host name
    std::uint16_t ftpPort = 21;
    std::uint16_t webPort = 80;
    PingWaitHooks pingHooks = defaultPingWaitHooks();
    std::function<void(std::uint32_t milliseconds)> pause; // empty: sleeps
    std::string configsFolder; // empty: getConfigsFolder()
    std::string tempFolder; // empty: getTempFolder()
    BLLayerLib::FtpWalkLimits_s walkLimits;
};

// The common machine of the tasks that maintain an IP device through its FTP server: connect
// (six attempts), run the concrete task's transfer, end. When a step fails the session is
// closed and the device restarted through its web API; the task then fails with the code of
// the step that failed, whatever the restart gives. Runs on the task group's thread.
class FtpProgramTask : public CommonLib::ITaskCommand, public CommonLib::SynchronousFSM {
public:
    ~FtpProgramTask() override;

    int execute() override;
    // 0 configuration download, 1 overlay upload, 2 web upload, 3 configuration upload.
    virtual int subTaskKind() = 0;
    int progress() override { return m_stepsDone; }
    int progressMax() override { return m_stepsTotal; }

    void setReach(IpDeviceReach_s reach);
    // Keeps the code of the first failed step that an OnComplete carries.
    void postEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

    // The steps the states and the concrete tasks are made of; int results are 0 or a code.
    int connect();
    int disconnect();
    void resetRetries() { m_retryCount = 0; }
    void retryConnect();
    // The pause after a failed retry.
    void pauseBetweenAttempts();
    const std::string& hostName();
    const std::string& firmwareVersionText();
    // The saved-configurations folder, "<host name>-<firmware version>/".
    std::string downloadFolderPath();
    int baseModelId() const;
    int modelId() const;
    void stepProgress();
    int waitForDevicePingStop(const std::string& ipv4);
    int waitForDevicePingStart(const std::string& ipv4);
    // Restarts the device through its web API and waits for it to answer pings: 0 or the code
    // of the step that failed.
    int restartDevice();
    // Tries again after a failure until getRetryLimit attempts are used, but not for a file that
    // is larger than maxBytes: that would come as large again.
    int getFileWithRetry(const std::string& remotePath, const std::string& localPath, std::uint32_t attempt,
        std::uint64_t maxBytes = BLLayerLib::FTPClient::maxFileBytes);
    // The concrete task's transfer, run by its file state.
    virtual int runSubTask() = 0;
    // The code of the first step that failed (0 while none has): the task's result.
    int failureCode() const { return m_failureCode; }

    static constexpr std::uint32_t maxRetries = 5;
    static constexpr std::uint32_t getRetryLimit = 3;
    static constexpr std::uint32_t connectTimeoutMs = 10000;

protected:
    FtpProgramTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced);

    // Adds the concrete task's file state and the final state.
    void addFileState(std::shared_ptr<CommonLib::State> fileState);
    void pause(std::uint32_t milliseconds);
    std::string tempFolder() const;

    CommonLib::IFSMEventObserver* m_observer;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<CommonLib::ILogger> m_detailLogger;
    std::uint32_t m_retryCount = 0;
    std::uint32_t m_serialNumber;
    BLLayerLib::FTPClient m_ftp;
    std::string m_overlayRemoteName;
    std::int32_t m_stepsDone = 0;
    std::int32_t m_stepsTotal = 0;
    BLLayerLib::HttpMethods m_webApi;
    std::shared_ptr<NMEADeviceInfo> m_device;
    std::uint32_t m_adapter;
    bool m_linkLocal = false;
    std::string m_hostNameCache;
    std::string m_firmwareVersionCache;
    IpDeviceReach_s m_reach;
    int m_failureCode = 0;
};

} // namespace QuorKitLib
