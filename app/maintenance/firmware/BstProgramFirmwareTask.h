#pragma once
#include "app/maintenance/firmware/BstProgramTask.h"

#include <string>

class IQuorProgressCtrl;

namespace BLLayer {

// Programs the device's main application from a programming file through its bootloader: the
// file is opened, characterised for the device (date and time of now, its model and
// sub-model) and programmed, with bootloader updates allowed. 0 when the programming reached
// its end; QVN_ERR_FW_PROGRAMMING_FAILED when it did not, or the code of the QuorErr that
// stopped it (a file that does not open, a characterisation that fails).
class BstProgramFirmwareTask : public BstProgramTask {
public:
    BstProgramFirmwareTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, IQuorProgressCtrl* progress, std::string filePath,
        bool advanced);

    int execute() override;
    const char* name() override { return "BstProgramFirmwareTask"; }

private:
    IQuorProgressCtrl* m_progress; // not owned; may be null
    std::string m_filePath;
};

} // namespace BLLayer
