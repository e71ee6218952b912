#pragma once
#include "app/maintenance/firmware/BstProgramTask.h"

#include <memory>
#include <string>

class IQuorProgressCtrl;

namespace BLLayer {

class ProgrammingControl;

// Programs the device's main application from a programming file through its bootloader: the
// file is opened, characterised for the device (date and time of now, its model and
// sub-model) and programmed, with bootloader updates allowed. 0 when the programming reached
// its end; otherwise why it did not: the device stopped answering (QVN_ERR_PRG_TIMEOUT,
// QVN_ERR_PRG_RESTARTS_EXHAUSTED; QVN_ERR_PRG_CANNOT_CONNECT for a bootloader that never
// answered), QVN_ERR_FW_RUN_CANCELLED when the control stopped it, the code of the QuorErr that
// stopped it (a file that does not open, a characterisation that fails), or
// QVN_ERR_FW_PROGRAMMING_FAILED for a step the device refused. Every bootloader that connects
// must report the serial number of the device record (when the record knows one, and the
// bootloader was characterised): another is refused with QVN_ERR_FW_WRONG_DEVICE before anything
// is sent to it, its words left with the control, as is every reply's header (the run stops at
// the first from another unit). The control (may be null) hears the commands sent again, the start
// of the first erase or write and each block the device acknowledged, and may stop the
// programming; once the programming has ended it holds what the programming did to the flash of
// each unit that answered it.
class BstProgramFirmwareTask : public BstProgramTask {
public:
    BstProgramFirmwareTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, IQuorProgressCtrl* progress, std::string filePath,
        bool advanced, std::shared_ptr<ProgrammingControl> control = nullptr);

    int execute() override;
    const char* name() override { return "BstProgramFirmwareTask"; }

private:
    IQuorProgressCtrl* m_progress; // not owned; may be null
    std::string m_filePath;
    std::shared_ptr<ProgrammingControl> m_control;
};

} // namespace BLLayer
