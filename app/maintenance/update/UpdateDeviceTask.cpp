/*
 * Carries out one edit of a device's system instance, device instance or installation description.
 * execute() is the common frame: check the value, write it, compare what the device reports with
 * what was sent, then tell the outcome and have the networks read the device again, or reply with
 * the failure. writeValue() chooses the way: a device reached directly is first asked who it is
 * and then written with writeDirect(), while another gets the subclass's busCommand() through the
 * local gateway. m_refusal carries a ready-worded reason from the write step to execute().
 */
#include "app/maintenance/update/UpdateDeviceTask.h"

#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/update/UpdateValues.h"
#include "app/routes/controllers/DeviceCommands.h"
#include "app/routes/runtime/DevicePlace.h"
#include "app/routes/runtime/ExchangeHold.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>
#include <stdexcept>

namespace BLLayerLib {

namespace {

constexpr std::uint8_t kGroupFunctionPriority = 3;
constexpr std::uint32_t kGroupFunctionPgn = 126208;
// In setCANConfig() this value leaves a setting as it is, which is why 255 cannot be given as a
// Device Instance on the direct way.
constexpr std::uint8_t kUnchanged = 0xFF;

// The NAME as the CAN configuration carries it, least significant byte first.
std::uint64_t nameOf(const CanConfigResult& config)
{
    // Goes from byte 7 down to byte 0, so byte 0 ends up lowest: bytes 01 02 followed by six zeros
    // give 0x0201.
    std::uint64_t name = 0;
    for (int i = 7; i >= 0; --i)
        name = (name << 8) | config.name[i];
    return name;
}

// strnlen() stops at the field's size, so a text that fills the field without a terminator is
// taken whole and nothing is read beyond it.
std::string textOf(const char* bytes, std::size_t size)
{
    return std::string(bytes, strnlen(bytes, size));
}

// Both networks, for the calls every device record of either takes.
template <typename Call> void onBothNetworks(RuntimeManager& runtimeManager, Call call)
{
    if (QCCompLib::INetworkService* network = runtimeManager.getN2kNetwork())
        call(*network);
    if (QCCompLib::INetworkService* network = runtimeManager.getEthernetNetwork())
        call(*network);
}

} // namespace

UpdateDeviceTask::UpdateDeviceTask(std::string value, std::string label, std::weak_ptr<RuntimeManager> runtimeManager,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, ErrorReply errorReply)
    : m_runtimeManager(std::move(runtimeManager))
    , m_device(std::move(device))
    , m_value(std::move(value))
    , m_label(std::move(label))
    , m_errorReply(std::move(errorReply))
{
}

int UpdateDeviceTask::execute()
{
    int code = 0;
    std::string reason;
    try {
        if (!m_device)
            throw std::runtime_error("The selected device is no longer avaliable");
        // Kept from before the write, because the listener matches the outcome to the device it
        // shows by its old NAME.
        m_nameBefore = m_device->nameValue();
        if (!checkValue(reason)) {
            code = QVN_ERR_UPDATE_BAD_VALUE;
        } else {
            code = writeValue();
            if (code == 0) {
                // An empty text means that the device reports the value sent, or that nothing was
                // read back to compare, as after a bus command.
                reason = notAsSent();
                if (reason.empty()) {
                    // Told before the refresh: the listener notes the stamp of the old reading
                    // now. If the networks were asked first, the new reading could be taken for
                    // the old one and the pane would wait on.
                    tellOutcome(changedName(), 0);
                    return refreshDevice();
                }
                code = QVN_ERR_UPDATE_NOT_TAKEN;
                // The device took another value than the one sent: the lists read it anew,
                // and the user is told.
                if (changedAnything()) {
                    // The outcome is 0 although a failure is replied, since the device did change:
                    // the pane has to wait for the new reading and not go back to the old record.
                    tellOutcome(changedName(), 0);
                    refreshDevice();
                    replyFailure(code, reason);
                    return code;
                }
            } else {
                // A refusal worded during the write says more than the general text for the code.
                reason = !m_refusal.empty() ? m_refusal : commandFailureText(code);
            }
        }
    } catch (const CommonLib::QuorErr& error) {
        // A QuorErr whose code is not negative still ends as a failure, so a 0 in it is not
        // returned as success.
        code = error.code() < 0 ? error.code() : static_cast<int>(QVN_ERR_UPDATE_NOT_SENT);
        reason = error.getMessage();
    } catch (const std::exception& error) {
        code = QVN_ERR_TASK_EXCEPTION;
        reason = error.what();
    }
    // Every failure that changed nothing comes through here. Without a device the user is still
    // told, but there is no NAME to give an outcome for.
    replyFailure(code, reason);
    if (m_device)
        tellOutcome(m_device->nameValue(), code);
    return code;
}

void UpdateDeviceTask::tellOutcome(std::uint64_t nameNow, int code)
{
    if (m_outcome)
        m_outcome(m_nameBefore, nameNow, code);
}

// The base answer is for changes that leave the NAME alone; the instance tasks override it.
std::uint64_t UpdateDeviceTask::changedName() const
{
    return m_device->nameValue();
}

void UpdateDeviceTask::replyFailure(int code, const std::string& reason)
{
    const std::string device = m_device ? m_device->displayName() : std::string();
    const std::string text = "Change '" + m_label + "' for device:'" + device + "' failed: " + reason;
    // Uses lock() and not runtimeManager(), which throws while the program closes. The reply below
    // is sent even when the log can no longer be reached.
    if (const std::shared_ptr<RuntimeManager> manager = m_runtimeManager.lock())
        manager->log(code, text);
    // The box carries the title of the pane the edit was made in.
    if (m_errorReply)
        m_errorReply("Properties", text);
}

// Throws rather than returning null, so callers can use the result without a test; execute() turns
// the exception into a failure reply.
std::shared_ptr<RuntimeManager> UpdateDeviceTask::runtimeManager() const
{
    std::shared_ptr<RuntimeManager> manager = m_runtimeManager.lock();
    if (!manager)
        throw CommonLib::QuorErr(QVN_ERR_UPDATE_NOT_SENT, "The program is closing", "UpdateDeviceTask::runtimeManager");
    return manager;
}

std::shared_ptr<QCCompLib::EndPoint> UpdateDeviceTask::deviceEndPoint() const
{
    std::shared_ptr<QCCompLib::EndPoint> endPoint = runtimeManager()->getDeviceEndPoint(m_device);
    if (!endPoint)
        throw CommonLib::QuorErr(QVN_ERR_UPDATE_NOT_SENT, "The device cannot be reached", "UpdateDeviceTask::deviceEndPoint");
    return endPoint;
}

void UpdateDeviceTask::logChange(int code)
{
    if (const std::shared_ptr<RuntimeManager> manager = m_runtimeManager.lock())
        manager->log(code, "Change '" + m_label + "' for device:'" + m_device->displayName() + "'");
}

// True for a device that is not on the NMEA 2000 bus and for the attached gateway itself. The rest
// can only be reached by a command sent over the bus.
bool UpdateDeviceTask::reachedDirectly() const
{
    return !m_device->isN2kDevice() || m_device->isLocalDevice();
}

int UpdateDeviceTask::checkAnsweringDevice(BemHeader& header)
{
    ProductInfoResult reply;
    // Bytes that the answer does not fill stay 0xFF and do not hold whatever was in memory.
    std::memset(&reply, 0xFF, sizeof reply);
    const int code = deviceEndPoint()->getNMEAProductInfo(&reply);
    if (code != 0)
        return code;
    // Handed out before the comparison, but writeValue() uses it only when this method returns 0.
    header = reply.head.header;
    const BLLayer::AnsweringDevice answering = BLLayer::compareWithChosen(reply, *m_device);
    if (answering.isChosen)
        return 0;
    m_refusal = "Another device answers in its place: " + answering.answered + ", not " + answering.chosen
        + "; the change was not sent";
    return QVN_ERR_UPDATE_WRONG_DEVICE;
}

int UpdateDeviceTask::writeValue()
{
    if (reachedDirectly()) {
        BemHeader answer {};
        int code = checkAnsweringDevice(answer);
        if (code != 0) {
            logChange(code);
            return code;
        }
        // The device answered as itself: what it is sent from here on is held to its unit, and
        // its answer's header counts as the exchange's.
        ExchangeHold hold(*runtimeManager(), *m_device);
        hold.heardBefore(answer, true);
        // Asked before anything is written, so the text can still say that the change was not
        // sent.
        if (hold.refuses()) {
            m_refusal = hold.refusalText() + "; the change was not sent";
            logChange(QVN_ERR_UPDATE_WRONG_DEVICE);
            return QVN_ERR_UPDATE_WRONG_DEVICE;
        }
        code = writeDirect();
        hold.release();
        // Asked again after the write. A refusal now comes too late to stop the command, so the
        // text is put together with reachedText(), and the code from writeDirect() gives way to
        // the wrong-device one.
        if (!hold.refuses())
            return code;
        m_refusal = hold.refusalText() + "; " + hold.reachedText("the change");
        return QVN_ERR_UPDATE_WRONG_DEVICE;
    }
    // An empty command means that the value could not be encoded; it is caught before the gateway
    // is involved.
    const std::vector<std::uint8_t> payload = busCommand();
    if (payload.empty())
        throw std::runtime_error("The change could not be put into a command");
    const std::shared_ptr<RuntimeManager> manager = runtimeManager();
    int code = QVN_ERR_UPDATE_NOT_SENT;
    std::string failure;
    try {
        // The row may name a device whose address another has claimed since, or that is behind
        // another gateway now (a lead moved): the command would reach whoever is at the address.
        QCCompLib::GroupFunctionResult result {};
        // The gateway is looked up inside the callable, at the moment of sending. A null one
        // throws and ends in the handler below as not sent.
        code = sendToDevicePlace(
            *manager, *m_device,
            [&] {
                const std::shared_ptr<QCCompLib::EndPoint> gateway = manager->getLocalEndPoint();
                if (!gateway)
                    throw std::runtime_error("No gateway is attached");
                return gateway->n2kComplexGFCommand(kGroupFunctionPriority, kGroupFunctionPgn,
                    m_device->sourceAddress(), static_cast<std::uint32_t>(payload.size()), payload.data(), &result);
            },
            QVN_ERR_UPDATE_WRONG_DEVICE, "the change was not sent", "the change", m_refusal, std::nullopt, true);
    } catch (const std::exception& error) {
        // A failure of the link or the program, not the device's answer.
        code = QVN_ERR_UPDATE_NOT_SENT;
        failure = error.what();
    }
    logChange(code);
    // Thrown as a QuorErr so that execute() keeps the code for a change that was not sent; a plain
    // exception would be reported there as QVN_ERR_TASK_EXCEPTION.
    if (!failure.empty())
        throw CommonLib::QuorErr(code, failure, "UpdateDeviceTask::writeValue");
    return code;
}

void UpdateDeviceTask::rediscoverLocalDevice()
{
    if (QCCompLib::INetwork_s* network = runtimeManager()->getN2kNetwork()) {
        network->stopLocalDiscovery();
        network->startLocalDiscovery();
    }
}

// ---------------------------------------------------------------------------------------------

UpdateDeviceConfigInfoTask::UpdateDeviceConfigInfoTask(std::string value, int field, std::string label,
    std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    ErrorReply errorReply)
    : UpdateDeviceTask(update_values::descriptionText(value), std::move(label), std::move(runtimeManager),
        std::move(device), std::move(errorReply))
    , m_field(field)
{
}

bool UpdateDeviceConfigInfoTask::checkValue(std::string& reason)
{
    // Only the field number is checked, since the constructor has already passed the text through
    // descriptionText().
    if (m_field == 1 || m_field == 2)
        return true;
    reason = "There is no installation description " + std::to_string(m_field);
    return false;
}

std::vector<std::uint8_t> UpdateDeviceConfigInfoTask::busCommand()
{
    return update_values::descriptionCommand(m_field, m_value);
}

int UpdateDeviceConfigInfoTask::writeDirect()
{
    const std::shared_ptr<QCCompLib::EndPoint> endPoint = deviceEndPoint();
    CanInfoFieldResult reply;
    std::memset(&reply, 0xFF, sizeof reply);
    // Each description has its own call. checkValue() has run before, so a field other than 1 is 2
    // here.
    int code = m_field == 1 ? endPoint->setCANInfoField1(m_value.c_str(), &reply)
                            : endPoint->setCANInfoField2(m_value.c_str(), &reply);
    if (code == 0)
        m_reported = textOf(reply.text, sizeof reply.text);
    // A device that kept less than it was sent took the change all the same (and the user is
    // told); its texts are read back only when they are the ones sent.
    if (code == 0 && *m_reported == m_value) {
        ConfigInfoResult texts;
        std::memset(&texts, 0xFF, sizeof texts);
        code = endPoint->getNMEAConfigInfo(&texts);
        if (code == 0) {
            QuorKitLib::ConfigInfoRecord record;
            // The copy lengths below are those of the record's fields, so the fields of the answer
            // must be at least as long.
            std::memset(&record, 0, sizeof record);
            std::memcpy(record.installation1, texts.installationDescription1, sizeof record.installation1);
            std::memcpy(record.installation2, texts.installationDescription2, sizeof record.installation2);
            std::memcpy(record.manufacturerInfo, texts.manufacturerInformation, sizeof record.manufacturerInfo);
            // On the record every later look-up copies, not on this task's copy of it.
            runtimeManager()->updateDevice(m_device->nameValue(), [&record](QuorKitLib::NMEADeviceInfo& device) {
                device.setConfigurationInfo(record);
                device.setConfigInfoState(QuorKitLib::ITEM_VALID);
            });
        }
    }
    logChange(code);
    return code;
}

std::string UpdateDeviceConfigInfoTask::notAsSent() const
{
    // m_reported is set only by a direct write that succeeded. If 'Port engine room' was sent and
    // 'Port engine' came back, the user is told which text the device keeps.
    if (!m_reported || *m_reported == m_value)
        return {};
    return "the device keeps '" + *m_reported + "' rather than the text sent";
}

int UpdateDeviceConfigInfoTask::refreshDevice()
{
    // The NAME does not change with a description, so the records are marked for a new reading and
    // not removed.
    const std::uint64_t name = m_device->nameValue();
    onBothNetworks(*runtimeManager(), [&](QCCompLib::INetworkService& network) { network.invalidateDevice(name); });
    // The networks ask no attached gateway again: its discovery reads its texts anew.
    if (m_device->isLocalDevice())
        rediscoverLocalDevice();
    return 0;
}

// ---------------------------------------------------------------------------------------------

UpdateInstanceTask::UpdateInstanceTask(std::string value, std::string label,
    std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    ErrorReply errorReply, unsigned max)
    : UpdateDeviceTask(std::move(value), std::move(label), std::move(runtimeManager), std::move(device),
        std::move(errorReply))
    , m_max(max)
{
}

bool UpdateInstanceTask::checkValue(std::string& reason)
{
    const std::optional<std::uint8_t> instance = update_values::instanceValue(m_value, m_max);
    if (!instance) {
        reason = "'" + m_value + "' is not a number from 0 to " + std::to_string(m_max);
        return false;
    }
    // Set only for an accepted value; the commands, the new NAME and the comparison after the
    // write all rely on it.
    m_instance = *instance;
    return true;
}

int UpdateInstanceTask::writeInstances(std::uint8_t systemInstance, std::uint8_t deviceInstance)
{
    const std::shared_ptr<QCCompLib::EndPoint> endPoint = deviceEndPoint();
    CanConfigResult reply;
    std::memset(&reply, 0xFF, sizeof reply);
    // The first setting is left alone with kUnchanged, and an instance passed as kUnchanged is
    // left alone in the same way.
    int code = endPoint->setCANConfig(kUnchanged, systemInstance, deviceInstance, &reply);
    if (code == 0) {
        // The reply to the write is not used. The configuration is read in a separate call, and
        // m_readBack stays empty unless both calls succeed.
        CanConfigResult readBack;
        std::memset(&readBack, 0xFF, sizeof readBack);
        code = endPoint->getCANConfig(&readBack);
        if (code == 0) {
            m_readBack = nameOf(readBack);
            m_device->confirmName(QuorKitLib::NMEAname(*m_readBack));
        }
    }
    logChange(code);
    return code;
}

int UpdateInstanceTask::refreshDevice()
{
    const std::uint64_t name = m_device->nameValue();
    // Removed and not just marked, because the instance is part of the NAME by which a device is
    // looked up: it comes back under another one.
    onBothNetworks(*runtimeManager(), [&](QCCompLib::INetworkService& network) { network.removeDevice(name); });
    // The attached gateway is not found on the bus: its discovery reports it with its new NAME.
    if (m_device->isLocalDevice())
        rediscoverLocalDevice();
    return 0;
}

std::uint64_t UpdateInstanceTask::changedName() const
{
    // After a bus command there is no read-back, so the new NAME is worked out by putting the
    // instance into the old one.
    return m_readBack ? *m_readBack : withInstance(m_nameBefore);
}

std::string UpdateInstanceTask::notAsSent() const
{
    // If 5 was sent and the device reports 3, the text names both. Without a read-back there is
    // nothing to compare.
    if (!m_readBack || instanceIn(*m_readBack) == m_instance)
        return {};
    return "the device reports " + m_label + " " + std::to_string(instanceIn(*m_readBack)) + ", not "
        + std::to_string(m_instance);
}

bool UpdateInstanceTask::changedAnything() const
{
    // Tells a device that took another value from one that kept its own. With 2 before and 5 sent,
    // a reported 3 makes this true and a reported 2 makes it false, provided the rest of the NAME
    // is the same.
    return changedName() != m_nameBefore;
}

UpdateDeviceInstanceTask::UpdateDeviceInstanceTask(std::string value, std::string label,
    std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    ErrorReply errorReply)
    : UpdateInstanceTask(std::move(value), std::move(label), std::move(runtimeManager), std::move(device),
        std::move(errorReply), update_values::kMaxDeviceInstance)
{
}

bool UpdateDeviceInstanceTask::checkValue(std::string& reason)
{
    // The base check comes first because it sets m_instance, which the next test reads.
    if (!UpdateInstanceTask::checkValue(reason))
        return false;
    // 255 is refused only on the direct way; in a bus command it goes out as an ordinary value.
    if (m_instance != kUnchanged || !reachedDirectly())
        return true;
    reason = "this device takes 255 as 'leave the Device Instance as it is': give it 0 to 254";
    return false;
}

std::vector<std::uint8_t> UpdateDeviceInstanceTask::busCommand()
{
    return update_values::deviceInstanceCommand(m_instance);
}

UpdateDeviceSystemInstanceTask::UpdateDeviceSystemInstanceTask(std::string value, std::string label,
    std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    ErrorReply errorReply)
    : UpdateInstanceTask(std::move(value), std::move(label), std::move(runtimeManager), std::move(device),
        std::move(errorReply), update_values::kMaxSystemInstance)
{
}

std::vector<std::uint8_t> UpdateDeviceSystemInstanceTask::busCommand()
{
    return update_values::systemInstanceCommand(m_instance);
}

// The NAME's device instance is its bits 32-39, its system instance bits 56-59.
std::uint64_t UpdateDeviceInstanceTask::withInstance(std::uint64_t name) const
{
    // Clears the byte and puts the instance in: 0x0000000500000000 with instance 7 becomes
    // 0x0000000700000000. The instance is widened to 64 bits before the shift, as a shift by 32
    // would not fit an int.
    return (name & ~(0xFFull << 32)) | std::uint64_t { m_instance } << 32;
}

std::uint64_t UpdateDeviceSystemInstanceTask::withInstance(std::uint64_t name) const
{
    // Only the lower half of the top byte is replaced: 0xC0 with instance 3 becomes 0xC3, and bits
    // 60-63 keep their value.
    return (name & ~(0x0Full << 56)) | std::uint64_t { m_instance & 0x0Fu } << 56;
}

unsigned UpdateDeviceInstanceTask::instanceIn(std::uint64_t name) const
{
    // Must read the same bits that withInstance() writes, since notAsSent() compares the result
    // with m_instance.
    return static_cast<unsigned>(QuorKitLib::NMEAname(name).deviceInstance());
}

unsigned UpdateDeviceSystemInstanceTask::instanceIn(std::uint64_t name) const
{
    return static_cast<unsigned>(QuorKitLib::NMEAname(name).systemInstance());
}

} // namespace BLLayerLib
