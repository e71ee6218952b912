#pragma once
#include "app/maintenance/firmware/AttachedDeviceTask.h"

namespace BLLayer {

// A look at the attached device once its new firmware runs: the device on the port is read back
// and must be the one the run was chosen for, before the run writes anything more to it (the
// configuration saved before) and as the run's last step, which says what the device runs now. A
// unit put on the port in the device's place during a run that lasts minutes is so never told as
// the device brought to the new version: another device is refused with QVN_ERR_FW_WRONG_DEVICE,
// its words (the device that answers, the version it runs, and the version the run wrote) left
// with the control. After a programming the device's application may take a while to start: the
// device is asked until it answers, for at most kAnswerWaitMs; the read's code when it never does.
class CheckUpdatedDeviceTask : public AttachedDeviceTask {
public:
    static constexpr int kAnswerWaitMs = 30000;

    CheckUpdatedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::uint16_t written,
        std::shared_ptr<ProgrammingControl> control);

    int execute() override;
    const char* name() override { return "CheckUpdatedDeviceTask"; }
};

} // namespace BLLayer
