#pragma once
#include "app/maintenance/ftptasks/FtpProgramTask.h"

namespace QuorKitLib {

// Writes new main-application firmware into an IP device: builds the overlay file for the
// device from a programming file, uploads it to the root of the device's FTP server, closes
// the session and follows the device by ping while it applies the overlay, stops and starts
// again. The overlay is built in a private folder made for the run; a build that fails uploads
// nothing.
class FtpUploadOverlayTask : public FtpProgramTask {
public:
    static constexpr const char* overlayFileName = "ProgramOverlayOV.quop";

    FtpUploadOverlayTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t serialNumber, std::string firmwareFilePath, std::shared_ptr<NMEADeviceInfo> device,
        std::uint32_t adapter, bool advanced);
    ~FtpUploadOverlayTask() override;

    const char* name() override { return "FtpUploadOverlayTask"; }
    int subTaskKind() override { return 1; }
    int runSubTask() override;

    int uploadOverlayFile();
    int waitForOverlayToFinish();

private:
    std::string m_firmwareFilePath;
};

} // namespace QuorKitLib
