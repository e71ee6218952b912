#pragma once
#include "app/maintenance/firmware/AttachedDeviceTask.h"

#include <string>

namespace BLLayer {

// A look at the attached device once its new firmware runs: the device on the port is read back
// and must be the one the run was chosen for, running the version the run wrote, before the run
// writes anything more to it (the configuration saved before) and as the run's last step, which
// says what the device runs now. A unit put on the port in the device's place during a run that
// lasts minutes is so never told as the device brought to the new version: another device is
// refused with QVN_ERR_FW_WRONG_DEVICE, its words (the device that answers, the version it runs,
// and the version the run wrote) left with the control. The device itself running another version
// (the written firmware did not take) is refused with QVN_ERR_FW_VERSION_UNCHANGED when it runs the
// version the run was chosen from, else QVN_ERR_FW_VERSION_UNEXPECTED, the words naming both
// versions. After a programming the device's application may take a while to start: the device is
// asked until it answers, for at most kAnswerWaitMs; the read's code when it never does.
class CheckUpdatedDeviceTask : public AttachedDeviceTask {
public:
    static constexpr int kAnswerWaitMs = 30000;

    CheckUpdatedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::uint16_t written,
        std::shared_ptr<ProgrammingControl> control);

    int execute() override;
    const char* name() override { return "CheckUpdatedDeviceTask"; }

    // Once the wait for the device's restart heard nothing: the device is asked once, and when it
    // is the chosen device running another version than the one written, that is refused as the
    // read-back refuses it (its code, its words with the control); 0 for anything else, which the
    // wait's own failure tells.
    int lookAfterMissedRestart();

private:
    int versionNotTaken(int runs);
    int refuse(int code, const std::string& reason);
};

} // namespace BLLayer
