/*
 * Stops a firmware run before any write when the unit on the port, or the version it runs, no
 * longer fits what was chosen. In execute() one call yields both the identity and the running
 * version. Cancellation is settled first, then identity, and only then are versions compared,
 * since another unit's version would say nothing about this run. Refusals pass through refuse(),
 * which leaves the words with the control and hands the code back to the caller.
 */
#include "app/maintenance/firmware/CheckAttachedDeviceTask.h"

#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"

namespace BLLayer {

CheckAttachedDeviceTask::CheckAttachedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::uint16_t wanted, std::shared_ptr<ProgrammingControl> control)
    : AttachedDeviceTask(std::move(endPoint), std::move(logger), std::move(device), wanted, std::move(control))
{
}

// Returns the code it was given, so a check can leave its reason, log and end the step in one
// statement. The control gets the reason alone, while the logged text may carry more detail.
int CheckAttachedDeviceTask::refuse(int code, const std::string& reason, const std::string& logged)
{
    if (m_control)
        m_control->setRefusal(reason);
    m_logger->logf(code, "%s. Nothing was written", logged.c_str());
    return code;
}

int CheckAttachedDeviceTask::execute()
{
    m_logger->logf(0, "Asking the device on the port which device it is and what it runs...");
    ProductInfoResult reply;
    int runs = 0;
    // A missing end point becomes an ordinary read failure and leaves by the same path as a device
    // that does not answer.
    const int read = m_endPoint ? readRunningFirmwareVersion(*m_endPoint, reply, runs, m_control.get())
                                : static_cast<int>(QVN_ERR_NO_OBJECT);
    // Cancel pressed as the answer came ends the run all the same, before anything is written.
    if (read == QVN_ERR_FW_RUN_CANCELLED || (m_control && m_control->stopped())) {
        m_logger->logf(QVN_ERR_FW_RUN_CANCELLED, "The update was cancelled before anything was written");
        return QVN_ERR_FW_RUN_CANCELLED;
    }
    // The run's hold refused what answered: told by what it answered, where it answered.
    const bool held = read == QVN_ERR_FW_WRONG_DEVICE;
    // A held read goes on when tookAnswer accepts the reply, because the comparison below can then
    // name the device by its own answer. Otherwise only the hold's text can name it.
    if (read != 0 && !(held && tookAnswer(reply))) {
        if (held) {
            const std::string reason
                = "Another device answers on its port: " + heldUnitText() + ", not " + m_device->modelAndSerial();
            return refuse(QVN_ERR_FW_WRONG_DEVICE, reason, reason);
        }
        m_logger->logf(read, "The device on the port did not tell which device it is");
        return read;
    }
    const AnsweringDevice answering = compareWithChosen(reply, *m_device);
    // A held unit is refused even when its answer matches the record. The hold's words are then
    // used, as the answer shows no difference to name.
    if (!answering.isChosen || held) {
        const std::string reason = "Another device answers on its port: "
            + (answering.isChosen ? heldUnitText() : answering.answered) + ", not " + answering.chosen;
        return refuse(QVN_ERR_FW_WRONG_DEVICE, reason, reason);
    }
    if (!m_device->isConfigurable()) {
        // A bootloader runs no firmware to compare with.
        m_logger->logf(0, "The device on the port is %s", m_device->modelAndSerial().c_str());
        return 0;
    }

    // The run was chosen from the version the record holds: the menu and its question named it.
    const int chosenFrom = m_device->productInfo().firmwareVersionCode();
    const std::string now = firmwareVersionText(runs);
    const std::string written = firmwareVersionText(m_wanted);
    if (runs == chosenFrom) {
        m_logger->logf(0, "The device runs version %s", now.c_str());
        return 0;
    }
    const bool chosenAsDowngrade = m_wanted < chosenFrom;
    // Chosen from 2400 to write 2500, a device now at 2600 is refused, since 2500 < 2600. One
    // already at 2500 passes as a reinstall, the comparison being strict. A running version of 0
    // skips both refusals.
    if (runs != 0 && !chosenAsDowngrade && m_wanted < runs)
        return refuse(QVN_ERR_FW_DEVICE_NEWER,
            "The device runs version " + now + " now, newer than the " + written + " the update writes",
            "The device runs version " + now + " now, not " + firmwareVersionText(chosenFrom) + ": writing " + written
                + " would downgrade it");
    // The mirror case: chosen from 2600 to write 2400, a device now at 2300 is refused, since 2400
    // > 2300.
    if (runs != 0 && chosenAsDowngrade && m_wanted > runs)
        return refuse(QVN_ERR_FW_DEVICE_OLDER,
            "The device runs version " + now + " now, older than the " + written + " the downgrade writes",
            "The device runs version " + now + " now, not " + firmwareVersionText(chosenFrom) + ": writing " + written
                + " would upgrade it");
    m_logger->logf(
        0, "The device runs version %s now (the list showed %s)", now.c_str(), firmwareVersionText(chosenFrom).c_str());
    return 0;
}

} // namespace BLLayer
