#pragma once
#include "app/maintenance/ftptasks/FtpProgramTask.h"

namespace QuorKitLib {

// Copies the device's configuration folders and files into its saved-configurations folder
// (downloadFolderPath) before a firmware update. The copy is made in a folder beside it and
// takes the place of the previous copy only once every item has come: a failed run leaves the
// previous copy as it was. The first failure ends the run: a listing that failed or met one of
// the walk's bounds, a folder that cannot be made, a file that cannot be downloaded or is
// larger than any configuration file (QVN_ERR_FTP_FILE_TOO_BIG; it is not tried again).
class FtpDownloadConfigTask : public FtpProgramTask {
public:
    // A device's configuration file takes a few kilobytes: a download larger than this is no
    // configuration and stops there.
    static constexpr std::uint64_t maxConfigFileBytes = 4 * 1024 * 1024;

    FtpDownloadConfigTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced);
    ~FtpDownloadConfigTask() override;

    const char* name() override { return "FtpDownloadConfigTask"; }
    int subTaskKind() override { return 0; }
    int runSubTask() override;

    // 0, or the code of the listing or of the first item that could not be copied.
    int downloadConfigFilesVelmaranthMP();
};

// Writes the files of the saved-configurations folder that belong to the device's model back
// to the device after a firmware update.
class FtpUploadConfigTask : public FtpProgramTask {
public:
    FtpUploadConfigTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced);
    ~FtpUploadConfigTask() override;

    const char* name() override { return "FtpUploadConfigTask"; }
    int subTaskKind() override { return 3; }
    int runSubTask() override { return uploadConfigFilesVelmaranthMP(); }

    // 0, QVN_ERR_QUOP_NO_FOLDER without a saved folder, or the code of the first item that
    // could not be written.
    int uploadConfigFilesVelmaranthMP();
};

} // namespace QuorKitLib
