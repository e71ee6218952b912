/*
 * Confirms after programming that the chosen device answers and runs the version just written.
 * execute() repeats the read until it gets an answer, an error that waiting cannot cure, or the
 * deadline, then judges identity before version. lookAfterMissedRestart() makes the same judgement
 * from a single read, but reports only a version that did not take. Both reach refuse() through
 * versionNotTaken(), so the codes and words agree.
 */
#include "app/maintenance/firmware/CheckUpdatedDeviceTask.h"

#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <chrono>
#include <thread>

namespace BLLayer {

namespace {

constexpr int kPauseMs = 500; // between reads a device left unanswered at once (its port closed)

} // namespace

CheckUpdatedDeviceTask::CheckUpdatedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::uint16_t written, std::shared_ptr<ProgrammingControl> control)
    : AttachedDeviceTask(std::move(endPoint), std::move(logger), std::move(device), written, std::move(control))
{
}

int CheckUpdatedDeviceTask::execute()
{
    if (!m_endPoint)
        return QVN_ERR_NO_OBJECT;
    m_logger->logf(0, "Reading back which device answers on the port and what it runs...");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    ProductInfoResult reply;
    int runs = 0;
    int read = QVN_ERR_CMD_TIMEOUT;
    // The deadline is looked at only after a read, so at least one is made and the last may end
    // past kAnswerWaitMs. A closed port or a unit refused by the hold ends the loop at once.
    for (;;) {
        read = readRunningFirmwareVersion(*m_endPoint, reply, runs);
        if (read == 0 || read == QVN_ERR_CMD_TRANSPORT_CLOSED || read == QVN_ERR_FW_WRONG_DEVICE
            || std::chrono::steady_clock::now() >= end)
            break;
        // A timed-out read has already spent its time waiting, so the next follows directly. Other
        // failures can return at once, and without the pause the loop would spin until the
        // deadline.
        if (read != QVN_ERR_CMD_TIMEOUT)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    // The run's hold refused what answered: told by what it answered, where it answered.
    const bool held = read == QVN_ERR_FW_WRONG_DEVICE;
    const std::string written
        = "Version " + firmwareVersionText(m_wanted) + " was written, but another device answers on its port now: ";
    if (read != 0 && !(held && tookAnswer(reply))) {
        if (held)
            return refuse(QVN_ERR_FW_WRONG_DEVICE, written + heldUnitText() + ", not " + m_device->modelAndSerial());
        m_logger->logf(read, "The device on the port did not answer after its update");
        return read;
    }
    const AnsweringDevice answering = compareWithChosen(reply, *m_device);
    const std::string now = firmwareVersionText(runs);
    // Identity comes before version: another unit that happens to run the written version must not
    // pass as the updated device.
    if (!answering.isChosen)
        return refuse(QVN_ERR_FW_WRONG_DEVICE,
            written + answering.answered + ", running version " + now + ", not " + answering.chosen);
    if (held)
        return refuse(QVN_ERR_FW_WRONG_DEVICE, written + heldUnitText() + ", not " + answering.chosen);
    if (runs != m_wanted)
        return versionNotTaken(runs);
    m_logger->logf(
        0, "The device on the port is %s and runs version %s", m_device->modelAndSerial().c_str(), now.c_str());
    return 0;
}

// A failed read, another device or the written version all give 0. In BstWaitMainAppStartupTask's
// missed-restart look, 0 keeps the time-out and any other code replaces it.
int CheckUpdatedDeviceTask::lookAfterMissedRestart()
{
    ProductInfoResult reply;
    int runs = 0;
    if (!m_endPoint || readRunningFirmwareVersion(*m_endPoint, reply, runs) != 0)
        return 0;
    if (!compareWithChosen(reply, *m_device).isChosen || runs == m_wanted)
        return 0;
    return versionNotTaken(runs);
}

// The code depends on the version in the device record, which must still be the one from before
// the programming. If the record were refreshed first, an unchanged device could no longer be told
// from one running an unexpected version.
int CheckUpdatedDeviceTask::versionNotTaken(int runs)
{
    return refuse(
        versionNotTakenCode(runs, m_device->productInfo().firmwareVersionCode()), versionNotTakenText(m_wanted, runs));
}

int CheckUpdatedDeviceTask::refuse(int code, const std::string& reason)
{
    if (m_control)
        m_control->setRefusal(reason);
    m_logger->logf(code, "%s", reason.c_str());
    return code;
}

} // namespace BLLayer
