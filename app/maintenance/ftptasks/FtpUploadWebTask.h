#pragma once
#include "app/maintenance/ftptasks/FtpProgramTask.h"
#include "platform/folders/PrivateFolder.h"

#include <memory>

namespace QuorKitLib {

// Replaces the web pages of an IP device: unpacks the web archive into a new folder of the
// temporary folder that only this user can enter (removed when the task ends), drops the
// folders of other models, uploads the tree beside the device's web folder under its name
// followed by "-new", and swaps the two once the new one is complete; then repairs an index
// page the device generated itself. Nothing is removed on the device unless the archive
// unpacked and was prepared whole, and the live web folder only once the new one is complete.
class FtpUploadWebTask : public FtpProgramTask {
public:
    static constexpr const char* modelFolders[] = { "RPH-5", "ELT-JIV-1", "ELT-YOX-1", "ELT-JIV-2", "ELT-YOX-2" };

    FtpUploadWebTask(CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> logger,
        std::uint32_t serialNumber, std::string unpackFolder, std::string archivePath,
        std::shared_ptr<NMEADeviceInfo> device, std::uint32_t adapter, bool advanced);
    ~FtpUploadWebTask() override;

    const char* name() override { return "FtpUploadWebTask"; }
    int subTaskKind() override { return 2; }
    int runSubTask() override;

    int prepareWebFiles();
    int uploadWebFiles();

    const std::string& remoteWebFolder() const { return m_remoteWebFolder; }
    const std::string& remoteNewFolder() const { return m_remoteNewFolder; }

private:
    std::unique_ptr<PlatformLib::PrivateFolder> m_privateFolder; // what prepareWebFiles unpacks into
    std::string m_unpackFolder;
    std::string m_archivePath;
    std::string m_topFolderName;
    std::string m_remoteWebFolder;
    std::string m_remoteNewFolder;
};

} // namespace QuorKitLib
