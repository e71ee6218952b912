#include "app/maintenance/patch/RunFailure.h"

#include "common/errors/QVNErrorCode.h"

namespace {

std::string reasonOf(const std::string& taskName, int code)
{
    switch (code) {
    case QVN_ERR_CMD_TIMEOUT:
        return taskName == "BstWaitMainAppStartupTask" ? "The device did not announce its restart in time"
                                                       : "The device did not answer";
    case QVN_ERR_FW_PROGRAMMING_FAILED:
        return "Programming did not complete";
    case QVN_ERR_PRG_TIMEOUT: // the web API's time-out has the same code, and the same meaning here
    case QVN_ERR_PRG_RESTARTS_EXHAUSTED:
        return "The device stopped answering";
    case QVN_ERR_CMD_TRANSPORT_CLOSED:
        return "The device's port went away";
    case QVN_ERR_FW_RUN_CANCELLED:
        return "The update was cancelled";
    case QVN_ERR_FW_DEVICE_NEWER:
        return "The device runs a newer version than the one the update writes";
    case QVN_ERR_FW_DEVICE_OLDER:
        return "The device runs an older version than the one the downgrade writes";
    case QVN_ERR_FW_WRONG_DEVICE:
        return "Another device answers on its port";
    case QVN_ERR_PRG_CANNOT_CONNECT:
        return "The device's bootloader did not answer";
    case QVN_ERR_FW_VERSION_UNCHANGED:
        return "The device still runs its former firmware";
    case QVN_ERR_FW_VERSION_UNEXPECTED:
        return "The device runs another firmware version than the one written";
    default:
        return {};
    }
}

} // namespace

RunFailure_s describeRunFailure(const std::string& taskName, int code, bool written, bool changing)
{
    RunFailure_s failure;
    failure.reason = reasonOf(taskName, code);
    failure.named = !failure.reason.empty();
    if (!failure.named)
        failure.reason = "The update stopped with error " + std::to_string(code);
    failure.advice = "Check the connection to the device; once it answers again, choose the update from its menu and "
                     "press Program to run it again.";
    if (code == QVN_ERR_FW_DEVICE_NEWER)
        failure.advice = "Its menu now offers what fits the version it runs: an older version is chosen under "
                         "Downgrade Firmware, after its question.";
    if (code == QVN_ERR_FW_DEVICE_OLDER)
        failure.advice = "Its menu now offers what fits the version it runs: a newer version is chosen under "
                         "Upgrade Firmware.";
    // What the run did to the device, as far as the device acknowledged it.
    const char* const maybeInBootloader = "The device may be left in its bootloader, without a firmware that runs.";
    const char* const writtenButInBootloader
        = "The new firmware was written, but the device may be left in its bootloader.";
    if (code == QVN_ERR_FW_WRONG_DEVICE) {
        failure.advice = "The device list shows the device on the port once it has read it: choose the update "
                         "from that device's menu.";
        if (taskName == "BstProgramFirmwareTask") {
            failure.deviceState = std::string(written ? "Part of the new firmware was written to the device the "
                                                        "update was chosen for before the other took its place: "
                                                      : "The device the update was chosen for was sent into its "
                                                        "bootloader before the other took its place: ")
                + "it may be left there, without a firmware that runs. Nothing was written to the device on the port.";
            failure.advice = "Put the device the update was chosen for back on the port; once it answers, choose the "
                             "update from its menu and press Program to run it again.";
        } else if (taskName == "CheckUpdatedDeviceTask") {
            failure.deviceState = "Nothing more of the run went to the device on the port.";
            failure.advice = "Put the device the update was chosen for back on the port and look at the version the "
                             "device list shows for it.";
        } else {
            failure.deviceState = "Nothing was written to the device on the port.";
        }
    } else if (code == QVN_ERR_FW_VERSION_UNCHANGED || code == QVN_ERR_FW_VERSION_UNEXPECTED) {
        failure.deviceState = "The device runs its application again, but not the firmware the update sent it.";
        failure.advice = "Look at the version the device list shows for it; choose the update from its menu and "
                         "press Program to run it again.";
    } else if (taskName == "DisableDeviceDiscoveryTask" || taskName == "CheckAttachedDeviceTask"
        || taskName == "ReadProgramDBConfigTask" || taskName == "FtpDownloadConfigTask") {
        failure.deviceState = "Nothing was written to the device: it still runs its former firmware.";
    } else if (taskName == "BstProgramFirmwareTask" && code == QVN_ERR_FW_RUN_CANCELLED && !changing) {
        // Stopped while it connected to the bootloader, before its first erase.
        failure.deviceState = "Nothing was written to the device: its former firmware is as it was, though the "
                              "device may be left in its bootloader.";
    } else if (taskName == "BstProgramFirmwareTask") {
        failure.deviceState = maybeInBootloader;
    } else if (taskName == "BstWaitMainAppStartupTask" || taskName == "CheckUpdatedDeviceTask") {
        failure.deviceState = written ? writtenButInBootloader : maybeInBootloader;
    } else if (!written) {
        failure.deviceState = "The device may not run the new firmware.";
    } else if (taskName == "WriteProgramDBConfigTask" || taskName == "FtpUploadConfigTask") {
        failure.deviceState = "The new firmware was written, but the device's configuration could not be written back: "
                              "its settings may be lost.";
        failure.advice = "Check the device's configuration and set it again where it was lost.";
    } else if (taskName == "FtpUploadWebTask") {
        failure.deviceState = "The new firmware was written, but its web pages could not be: the device's web "
                              "page may not work.";
    } else {
        failure.deviceState = "The device may not run the new firmware.";
    }
    return failure;
}

std::string runFailureText(const RunFailure_s& failure, const std::string& deviceName)
{
    return "The firmware update of '" + deviceName + "' failed: " + failure.reason + ".\n\n" + failure.deviceState + " "
        + failure.advice;
}
