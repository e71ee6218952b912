#pragma once
#include "app/maintenance/firmware/AttachedDeviceTask.h"

#include <string>

namespace BLLayer {

// The first look at the attached device in a firmware run, before anything is read from it or
// written to it: which device answers on the port, and which firmware version it runs. A run is
// chosen from the device list's record; since then the port may have been given another unit (a
// USB-serial lead moved from one gateway to another while the port stayed open), or the device
// updated elsewhere.
//
// Another device than the record's (another serial number, or another model where the record
// holds the model the device answered with) is refused with QVN_ERR_FW_WRONG_DEVICE. Then, for a
// device running its main application, the update is taken for what it does to the version the
// device runs now, whatever the version it was chosen from: an upgrade or a reinstall (the wanted
// version not below the one it was chosen from) that would write an older version is refused with
// QVN_ERR_FW_DEVICE_NEWER, and a downgrade (its question answered) that would write a newer
// version with QVN_ERR_FW_DEVICE_OLDER; neither was asked for. A refusal's reason, in words naming
// what was found and what was chosen, is left with the run's control; the read's own code when the
// device does not answer. The control hears each request sent again and may stop the read
// (QVN_ERR_FW_RUN_CANCELLED): a device that does not answer is not waited for.
class CheckAttachedDeviceTask : public AttachedDeviceTask {
public:
    CheckAttachedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::uint16_t wanted,
        std::shared_ptr<ProgrammingControl> control);

    int execute() override;
    const char* name() override { return "CheckAttachedDeviceTask"; }

private:
    int refuse(int code, const std::string& reason, const std::string& logged);
};

} // namespace BLLayer
