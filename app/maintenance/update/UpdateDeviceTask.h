#pragma once
#include "common/tasks/ITaskCommand.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RuntimeManager;

namespace QCCompLib {
class EndPoint;
}

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayerLib {

// Changes one identity property of one device, on the "Toolkit Task" thread: the attached
// gateway and IP devices are sent the gateway's own BST command through their end point (the
// direct road), a device on the NMEA 2000 bus a Command Group Function (PGN 126208) through
// the attached gateway. The outcome is logged; a failure of any kind also goes to the error
// reply, so the one who asked for the change always learns that it did not happen. So does a
// device whose answer on the direct road reports another value than the one sent (it kept its
// old value, or took another). Only a change the device took makes the networks read the
// device again. The device record is the copy the caller got from a network: what the task
// learns of the device reaches the lists through the networks' new reading, not through that
// copy. The unit answering on the device's link (direct road), or the device at its bus
// address (through the bus, by its address claim), is asked which device it is first: the row
// edited may name a unit that has left the port (a lead moved to another since the list read
// it), or an address another device has claimed since, and a change goes to no other device; its
// refusal names the device that answers and the one the row names.
class UpdateDeviceTask : public CommonLib::ITaskCommand {
public:
    // Receives the caption and description of a failed change; may be empty.
    using ErrorReply = std::function<void(const std::string& caption, const std::string& description)>;
    // Told how the change ended, with the NAME the device had when it was asked and the one it
    // has now: 0 as the device took it (before the networks are asked to read it again), or the
    // failing code.
    using Outcome = std::function<void(std::uint64_t nameBefore, std::uint64_t nameNow, int code)>;

    void setOutcome(Outcome outcome) { m_outcome = std::move(outcome); }

    // 0, or the failing code: the value's (QVN_ERR_UPDATE_BAD_VALUE, nothing sent), the
    // command's or request's, QVN_ERR_UPDATE_WRONG_DEVICE for another device answering in the
    // device's place (nothing sent), QVN_ERR_UPDATE_NOT_TAKEN for a device that reports another value
    // than the one sent, or that of the exception that stopped the change.
    int execute() final;

protected:
    UpdateDeviceTask(std::string value, std::string label, std::weak_ptr<RuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, ErrorReply errorReply);

    // The direct road: the command to the device's own end point.
    virtual int writeDirect() = 0;
    // Chooses the road and writes.
    virtual int writeValue();
    // Makes the networks see the change.
    virtual int refreshDevice() = 0;
    // The device's NAME once the change has been taken.
    virtual std::uint64_t changedName() const;
    // The value as the device is to take it; false with the reason when it cannot.
    virtual bool checkValue(std::string& reason) = 0;
    // How the device's answer to the change differs from what was sent; empty when it reports
    // the value sent, or gave no report of it (the bus road).
    virtual std::string notAsSent() const { return {}; }
    // The device holds something else than before the change.
    virtual bool changedAnything() const { return true; }
    // The device takes the gateway's own commands: the attached gateway and IP devices.
    bool reachedDirectly() const;
    // The Command Group Function payload that writes the value.
    virtual std::vector<std::uint8_t> busCommand() = 0;

    std::shared_ptr<RuntimeManager> runtimeManager() const;
    std::shared_ptr<QCCompLib::EndPoint> deviceEndPoint() const;
    // Logs "Change '<label>' for device:'<device>'" with the code as the row's code.
    void logChange(int code);
    // Restarts the attached gateway's discovery, which reports it with what changed.
    void rediscoverLocalDevice();

    std::weak_ptr<RuntimeManager> m_runtimeManager;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::string m_value;
    std::string m_label;
    std::uint64_t m_nameBefore = 0;

private:
    // 0 when the unit answering on the device's own link is the device; else the read's code, or
    // QVN_ERR_UPDATE_WRONG_DEVICE with m_refusal naming both. header: the answer's.
    int checkAnsweringDevice(BemHeader& header);
    void replyFailure(int code, const std::string& reason);
    void tellOutcome(std::uint64_t nameNow, int code);

    ErrorReply m_errorReply;
    Outcome m_outcome;
    std::string m_refusal; // why the change was refused before it was sent, naming both devices
};

// Installation description 1 or 2 (field): the gateway's set-description command (0xA143,
// 0xA144) read back through its configuration information, or PGN 126998 field 1 or 2. The
// text is cut to the 70 characters a device keeps. The networks then ask for the device's
// configuration information again (the attached gateway's discovery reads it anew).
class UpdateDeviceConfigInfoTask : public UpdateDeviceTask {
public:
    UpdateDeviceConfigInfoTask(std::string value, int field, std::string label,
        std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        ErrorReply errorReply = {});
    const char* name() override { return "UpdateDeviceConfigInfoTask"; }

protected:
    int writeDirect() override;
    int refreshDevice() override;
    bool checkValue(std::string& reason) override;
    std::vector<std::uint8_t> busCommand() override;
    std::string notAsSent() const override;

private:
    int m_field;
    std::optional<std::string> m_reported; // the text the gateway's answer holds
};

// The instances are part of the NAME: after a change the device's old entry is dropped from
// both networks and the device is found anew under its new NAME.
class UpdateInstanceTask : public UpdateDeviceTask {
protected:
    UpdateInstanceTask(std::string value, std::string label, std::weak_ptr<RuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, ErrorReply errorReply, unsigned max);

    // The gateway's CAN configuration command with the two instances (255: unchanged), then
    // its CAN configuration read back and its NAME confirmed on the record.
    int writeInstances(std::uint8_t systemInstance, std::uint8_t deviceInstance);
    int refreshDevice() override;
    bool checkValue(std::string& reason) override;
    // The gateway's read-back NAME on the direct road; on the bus, the NAME with the instance
    // written (the device claims its address under it).
    std::uint64_t changedName() const override;
    std::string notAsSent() const override;
    bool changedAnything() const override;
    // The NAME with this task's instance put in, and the instance a NAME holds.
    virtual std::uint64_t withInstance(std::uint64_t name) const = 0;
    virtual unsigned instanceIn(std::uint64_t name) const = 0;

    std::uint8_t m_instance = 0;
    unsigned m_max;
    std::optional<std::uint64_t> m_readBack; // the NAME the gateway reports after the change
};

// Device Instance (0-255): CAN configuration, or PGN 60928 fields 3 and 4.
class UpdateDeviceInstanceTask : public UpdateInstanceTask {
public:
    UpdateDeviceInstanceTask(std::string value, std::string label, std::weak_ptr<RuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, ErrorReply errorReply = {});
    const char* name() override { return "UpdateDeviceInstanceTask"; }

protected:
    int writeDirect() override { return writeInstances(0xFF, m_instance); }
    // The gateway's CAN configuration command takes 255 for "leave unchanged": on the direct
    // road 255 is refused, with that reason, before anything is sent.
    bool checkValue(std::string& reason) override;
    std::vector<std::uint8_t> busCommand() override;
    std::uint64_t withInstance(std::uint64_t name) const override;
    unsigned instanceIn(std::uint64_t name) const override;
};

// System Instance (0-15): CAN configuration, or PGN 60928 field 8.
class UpdateDeviceSystemInstanceTask : public UpdateInstanceTask {
public:
    UpdateDeviceSystemInstanceTask(std::string value, std::string label,
        std::weak_ptr<RuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        ErrorReply errorReply = {});
    const char* name() override { return "UpdateDeviceSystemTask"; }

protected:
    int writeDirect() override { return writeInstances(m_instance, 0xFF); }
    std::vector<std::uint8_t> busCommand() override;
    std::uint64_t withInstance(std::uint64_t name) const override;
    unsigned instanceIn(std::uint64_t name) const override;
};

} // namespace BLLayerLib
