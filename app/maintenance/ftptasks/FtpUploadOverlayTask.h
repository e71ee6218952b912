#pragma once
#include "app/maintenance/ftptasks/FtpProgramTask.h"

#include <memory>

namespace BLLayer {
class ProgrammingControl;
}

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

    // The run's control hears that the device took the new firmware once the upload is done.
    void setControl(std::shared_ptr<BLLayer::ProgrammingControl> control) { m_control = std::move(control); }

private:
    std::string m_firmwareFilePath;
    std::shared_ptr<BLLayer::ProgrammingControl> m_control;
};

} // namespace QuorKitLib
