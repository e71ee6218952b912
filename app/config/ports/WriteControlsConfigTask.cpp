/*
 * Sends the chosen P-code enable and then the baud rate to the gateway, noting for each whether it
 * was taken. The values are gathered from the UI clients before the first send, and a failed
 * P-code step ends the run with the baud rate unsent. A successful write also updates the
 * selector's current value. Two follow-ups apply only to the local device: P-codes disabled as a
 * setting are kept on for the session, and a new baud rate is announced to the observer after a
 * delay.
 */
#include "app/config/ports/WriteControlsConfigTask.h"

#include "app/config/ports/IEventScheduler.h"
#include "app/config/ports/OnKTRBaudRateChangeEvent.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/IFSMEventObserver.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/IEndPoint.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/ui/UiChoice.h"

#include <cstring>
#include <thread>

namespace QuorKitLib {

namespace {

constexpr const char* kPCodeSetting = "P-code setting";
constexpr const char* kBaudRate = "baud rate";

void recordWrittenCurrent(IUiClient* client, int value)
{
    // The cast gives null for a null client as well as for another type, so callers may pass a
    // client that was not found.
    if (auto* selector = dynamic_cast<SelectBaudRate*>(client))
        selector->setCurrent(value);
}

std::string settingsText(const std::vector<std::string>& settings)
{
    std::string text;
    // The first item gets no separator, the last gets " and ", those between get a comma: three
    // items read "a, b and c", two read "a and b".
    for (std::size_t i = 0; i < settings.size(); ++i)
        text += (i == 0 ? "" : i + 1 == settings.size() ? " and " : ", ") + settings[i];
    return text;
}

} // namespace

std::string PortSettingsWritten_s::heldText(const std::string& device) const
{
    // An empty taken list decides the wording alone, whatever notTaken holds. With both settings
    // taken the text ends in "took the new P-code setting and baud rate."
    if (taken.empty())
        return device + " holds its former port settings.";
    std::string text = device + " took the new " + settingsText(taken);
    if (!notTaken.empty())
        text += ", not the new " + settingsText(notTaken) + ": it holds its former " + settingsText(notTaken);
    return text + ".";
}

WriteControlsConfigTask::WriteControlsConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> programLogger,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<NMEADeviceInfo> device, std::vector<IUiClient*> clients,
    IEventScheduler* scheduler, std::shared_ptr<IDeviceRecords> records)
    : PortSettingsTask(std::move(endPoint), observer, std::move(programLogger), std::move(logger), std::move(device),
        std::move(clients), std::move(records))
    , m_scheduler(scheduler)
{
}

int WriteControlsConfigTask::execute()
{
    if (!hasPortSettings())
        return QVN_ERR_CFG_NOT_SUPPORTED;
    int baudRate = 0;
    int enable = 0;
    IUiClient* baudClient = nullptr;
    IUiClient* pCodeClient = nullptr;
    for (IUiClient* client : m_clients) {
        if (client == nullptr)
            continue;
        const std::string name = client->name();
        if (name == kBaudRateName) {
            baudClient = client;
            baudRate = client->getValue();
        } else if (name == kPCodesName) {
            pCodeClient = client;
            enable = client->getValue();
        }
    }
    // Starts afresh, so that a repeated run does not add to the lists of the one before.
    m_written = {};
    // A configuration without a P-code setting (none chosen) leaves the device's own.
    const bool writesPCode = pCodeClient == nullptr || showsAnItem(*pCodeClient);
    const int rc = writesPCode ? writePCode(enable, pCodeClient) : 0;
    if (rc != 0) {
        // The P-code step has listed its own outcome; the baud rate was chosen but never sent, so
        // it is listed here. A rate of 0 means none was chosen and is not listed.
        if (baudRate != 0)
            m_written.notTaken.push_back(kBaudRate);
        return rc;
    }
    if (baudRate == 0)
        return 0;
    const int baudCode = writeBaudRate(baudRate, baudClient);
    (baudCode == 0 ? m_written.taken : m_written.notTaken).push_back(kBaudRate);
    return baudCode;
}

int WriteControlsConfigTask::writePCode(int enable, IUiClient* client)
{
    log("Write to Device Config (P-code) has started...");
    // Preset for the range check below; the other branch replaces it with the result of the send.
    int rc = QVN_ERR_CFG_PCODE_RANGE;
    // Sending 0 for an enable the device does not know would switch its P-codes off unasked.
    if (enable < 0 || enable > 2) {
        m_written.notTaken.push_back(kPCodeSetting);
        logFailure(rc, "Set P-Code failed for %s");
    } else {
        // Must come before the send: once the gateway is in the session state, it no longer
        // reports the setting it keeps.
        if (enable == SelectPCodes::kSessionOnly)
            learnStoredPCode();
        rc = sendPCode(enable);
        (rc == 0 ? m_written.taken : m_written.notTaken).push_back(kPCodeSetting);
        // The outcome is listed and recorded before the follow-up send below. If that send fails,
        // the P-code setting still counts as taken, yet the returned code is an error and the baud
        // rate is skipped.
        if (rc == 0) {
            recordWrittenCurrent(client, enable);
            if (enable == SelectPCodes::kSessionOnly)
                logProgram(0, "--> P-codes active for this session only: the gateway keeps its own setting");
            else
                keepStoredPCode(enable);
        }
        // The gateway on the serial port carries the program's own traffic, which needs its
        // P-codes: disabled as a setting, they stay on for this session, as when the program
        // connected to it.
        if (rc == 0 && enable == 0 && m_device && m_device->isLocalDevice())
            rc = sendPCode(SelectPCodes::kSessionOnly);
    }
    log("Write to Device Config (P-code) complete");
    return rc;
}

int WriteControlsConfigTask::sendPCode(int enable)
{
    // The enable sits at index 1, the same index (kPort) at which the flags of a reply are read.
    const std::uint8_t bytes[2] = { 0xFF, static_cast<std::uint8_t>(enable) };
    PortFlagsResult reply {};
    std::memset(&reply, 0xFF, sizeof reply);
    const int rc = m_endPoint ? m_endPoint->setPortPCode(sizeof bytes, bytes, &reply) : QVN_ERR_NO_OBJECT;
    if (rc != 0)
        logFailure(rc, "Set P-Code failed for %s");
    else
        logProgram(0, "--> Set P-Code response received");
    return rc;
}

void WriteControlsConfigTask::learnStoredPCode()
{
    PortFlagsResult reply {};
    // Filled with 0xFF so that a flag the answer does not set cannot pass for 0, a valid
    // "disabled" setting; it matches neither 0 nor 1 below and nothing is kept.
    std::memset(&reply, 0xFF, sizeof reply);
    const int rc = m_endPoint ? m_endPoint->getPortPCode(&reply) : QVN_ERR_NO_OBJECT;
    // A gateway already in the session state gives no setting: the one kept is from before the
    // program put it there on this connection, as a restart ends that state.
    if (rc != 0)
        keepStoredPCode(-1);
    else if (reply.flagCount > kPort && (reply.flags[kPort] == 0 || reply.flags[kPort] == 1))
        keepStoredPCode(reply.flags[kPort]);
}

int WriteControlsConfigTask::writeBaudRate(int baudRate, IUiClient* client)
{
    log("Write to Device Config (Baud rate) has started...");
    const auto rate = static_cast<std::uint32_t>(baudRate);
    // The call takes two rates. For 115200, other models get 115200 in both places, while the
    // converter gets 0xFFFFFFFF in the first and 115200 only in the second, as it changes rate at
    // its next start.
    const bool converter = m_device && m_device->hardwareInfo().modelId() == kConverterModel;
    PortBaudRateResult reply {};
    const int rc = m_endPoint ? m_endPoint->setPortBaudrate(kPort, converter ? 0xFFFFFFFFu : rate, rate, &reply)
                              : QVN_ERR_NO_OBJECT;
    if (rc != 0) {
        logFailure(rc, "Set baud rate failed for %s");
    } else {
        logProgram(0, "--> Set baud rate response received");
        recordWrittenCurrent(client, baudRate);
        // Only the gateway on the program's own serial port concerns the observer, which has to
        // reopen that port.
        if (m_device && m_device->isLocalDevice())
            announceBaudRate(baudRate);
    }
    log("Write to Device Config (Baud rate) complete");
    return rc;
}

void WriteControlsConfigTask::announceBaudRate(int baudRate)
{
    if (m_observer == nullptr)
        return;
    // The lambda copies the observer pointer and the rate and does not capture this: the task
    // lives on the caller's stack and may be gone when the scheduler runs the call. The observer
    // itself must outlive the delay.
    CommonLib::IFSMEventObserver* observer = m_observer;
    const auto announce
        = [observer, baudRate] { observer->onEvent(std::make_shared<OnKTRBaudRateChangeEvent>(baudRate)); };
    // A scheduler that refuses the call never runs it, so the wait below takes over and the event
    // is sent once either way.
    if (m_scheduler != nullptr
        && m_scheduler->runAfter(std::chrono::duration_cast<std::chrono::milliseconds>(kBaudRateSettle), announce))
        return;
    std::this_thread::sleep_for(kBaudRateSettle);
    announce();
}

} // namespace QuorKitLib
