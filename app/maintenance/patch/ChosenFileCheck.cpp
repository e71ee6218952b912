/*
 * Decides whether a chosen file may go to a device, in three steps that each end the check on
 * failure: opening the file, matching model and version, then matching the platform. The caller
 * gets a code to act on and a text to show; reason is written only on failure.
 */
#include "app/maintenance/patch/ChosenFileCheck.h"

#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/devices/NMEADeviceInfo.h"

namespace BLLayer {

int checkChosenFile(const std::string& path, const QuorKitLib::NMEADeviceInfo& device,
    const std::shared_ptr<CommonLib::ILogger>& logger, std::string& reason)
{
    QuorKitLib::ProgrammingFile file;
    try {
        file.open(path, logger);
    } catch (const CommonLib::QuorErr& error) {
        reason = "The file '" + path + "' is not a valid programming file: " + error.getMessage();
        // Only a negative code is passed on, so an error carrying 0 cannot be taken for success.
        return error.code() < 0 ? error.code() : static_cast<int>(QVN_ERR_FILE_CANNOT_OPEN);
    } catch (const std::exception& error) {
        reason = "The file '" + path + "' cannot be opened: " + error.what();
        return QVN_ERR_FILE_CANNOT_OPEN;
    }
    const QuorKitLib::QuorHardwareInfo hardware = device.hardwareInfo();
    if (!QuorKitLib::QuopManager::isCompatible(file, static_cast<std::uint16_t>(hardware.modelId()),
            hardware.subModelId(), device.productInfo().firmwareVersionCode())) {
        reason = "The file '" + path + "' is no firmware for this device's model";
        return QVN_ERR_FW_FILE_REFUSED;
    }
    const std::int16_t platform = hardware.platformId();
    // Must come before the cast below, which would turn -1 into platform 65535.
    if (platform < 0) {
        reason = "The device's platform is not known: the file '" + path + "' cannot be checked against it";
        return QVN_ERR_PLATFORM_MISMATCH;
    }
    if (!file.hasPlatformId(static_cast<std::uint16_t>(platform))) {
        reason = "The file '" + path + "' is not made for this device's platform";
        return QVN_ERR_PLATFORM_MISMATCH;
    }
    return 0;
}

} // namespace BLLayer
