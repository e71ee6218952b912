#pragma once
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "app/firmware/programming/protocol/IProgramFW.h"
#include "app/firmware/programming/protocol/ProgramFW.h"
#include "app/firmware/programming/protocol/UnitHold.h"
#include "model/devices/BootInfo.h"
#include "runtime/protocol/codec/BootloaderPayloads.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace QuorKitLib {

class IEncrypt;

// The state handlers of a bootloader protocol.
class IProgramStates {
public:
    virtual ~IProgramStates() = default;
    virtual DispatchResult sttConnect(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttConnected(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttErase(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttWrite(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttRead(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttCrc(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttFinalise(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttWriteEE(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttReadEE(const QuorSM::EventPtr& event) = 0;
    virtual DispatchResult sttComplete(const QuorSM::EventPtr& event) = 0;
};

// Drives a gateway's bootloader (boot information structure 1 or 4) over the end point's
// bootloader commands: connect and keep-alive, erase, write, read and CRC passes one block per
// step, finalise, EEPROM transfers, and the one-time characterisation values. Every command is
// sent from the thread that calls step.
class ProgramFW_BootV4 : public ProgramFW, public IProgramStates, public IProgramFW {
public:
    // Makes the link cipher for a codec id; a null factory (or a null cipher) leaves that
    // direction unciphered.
    using CipherFactory = std::function<std::unique_ptr<IEncrypt>(int codecId)>;

    static constexpr std::uint32_t kOptionBytesAddress = 0x1FFFC000;
    static constexpr std::uint32_t kEepromSize = 8064;
    static constexpr std::uint32_t kLargestBlock = 128;

    explicit ProgramFW_BootV4(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CipherFactory ciphers = {});
    ~ProgramFW_BootV4() override;

    std::uint32_t blockCapacity() override;
    IProgramFW* asProgramFW() override { return this; }
    void notifyReadComplete(MemBlocks* image) override;
    void clearEvents() override;

    bool requestErase(MemBlocks* image) override;
    bool requestWrite(MemBlocks* image) override;
    bool requestCrc(MemBlocks* image) override;

    // IProgramFW
    IBootInfo* bootInfo() override { return &m_bootInfo; }
    void connect() override;
    bool readBootInfo() override;
    bool setSerialNumber(std::uint32_t serial) override;
    bool checkSerialNumber(std::uint32_t serial) override;
    bool setDateTime(std::uint16_t date, std::uint16_t time) override;
    bool checkDateTime(std::uint16_t date, std::uint16_t time) override;
    bool setHardwareId(std::uint32_t id) override;
    bool checkHardwareId(std::uint32_t id) override;
    bool setFirmwareCrc(std::uint32_t crc) override;
    bool checkFirmwareCrc(std::uint32_t crc) override;
    bool setMacAddress(const std::uint64_t* mac) override;
    bool checkMacAddress(const std::uint64_t* mac) override;
    bool readOptionBytes() override;
    bool setOptionBytes(const std::uint8_t bytes[2]) override;
    bool checkOptionBytes(const std::uint8_t bytes[2]) override;

    // IProgramStates
    DispatchResult sttConnect(const EventPtr& event) override;
    DispatchResult sttConnected(const EventPtr& event) override;
    DispatchResult sttErase(const EventPtr& event) override;
    DispatchResult sttWrite(const EventPtr& event) override;
    DispatchResult sttRead(const EventPtr& event) override;
    DispatchResult sttCrc(const EventPtr& event) override;
    DispatchResult sttFinalise(const EventPtr& event) override;
    DispatchResult sttWriteEE(const EventPtr& event) override;
    DispatchResult sttReadEE(const EventPtr& event) override;
    DispatchResult sttComplete(const EventPtr& event) override;
    virtual DispatchResult sttEraseV2(const EventPtr& event);
    virtual void loaderConnect(std::uint8_t mode);

    std::uint32_t lastBlockDurationMs() const { return m_blockDuration; }

    // The serial number of the device the run was chosen for. Every reply's header is held to it
    // (and to the model the run's first full connect reply named), and so is the serial number of
    // every full connect reply: a reply that comes from another unit is refused before anything
    // more is sent, with an operational error QVN_ERR_FW_WRONG_DEVICE that ends the run. A reply
    // that names no serial number (a blank bootloader, or one whose replies of that form carry
    // none) is taken for the device's only while no reply of its form in this run has named the
    // expected serial number; the same holds for the serial number of a full connect reply. After
    // such a reply the unit is asked again with a full connect before the next erase, write or
    // finalise pass.
    void expectSerial(std::uint32_t serial)
    {
        m_expectedSerial = serial;
        m_expectedSerialNamed = false;
        m_expectedModel.reset();
        m_namedInHeaderOnly = false;
        m_namedWithPayload = false;
        m_unconfirmed = false;
    }

    // The hold of the run the programming is part of (UnitHold), which the end point shows every
    // message of the device: a command that the end point refused for it (QVN_ERR_FW_WRONG_DEVICE)
    // ends the programming, naming the unit the hold heard; what that unit acknowledged is in the
    // hold's record, not in this one.
    void holdTo(std::shared_ptr<UnitHold> hold) { m_hold = std::move(hold); }

    // What the run's commands did to the flash of the chosen unit and of any other unit refused.
    const FlashLedger& flashLedger() const { return m_ledger; }

protected:
    DispatchResult dispatch(std::int32_t state, const EventPtr& event) override;
    void beforeStep() override { }

private:
    enum class Pass { Erase, EraseV2, Write, Read, Crc, ReadEE, WriteEE };
    // Replies whose message is their header alone (a basic connect, a finalise, a
    // re-synchronisation) and replies with a payload: a bootloader may name its serial number in
    // the one form and not in the other.
    enum class ReplyForm { HeaderOnly, WithPayload };
    // How a unit that answered differs from the chosen one.
    enum class Difference { OtherSerial, NoSerial, OtherModel };

    // Holds the header of a reply to the unit the run was chosen for. True when another unit sent
    // it: the refusal (and what the reply acknowledged of the change asked for) is told, and the
    // caller sends nothing more. fromBootloader is false for a basic connect reply that came
    // before any full one (the main application's): the serial number it names counts for
    // neither form of the bootloader's replies.
    bool fromAnotherUnit(const BemHeader& header, ReplyForm form, FlashLedger::Change_e acknowledged,
        bool fromBootloader = true);
    void refuseUnit(std::uint32_t serial, std::uint32_t model, Difference difference, FlashLedger::Change_e acknowledged);
    void tellRefusal(std::uint32_t serial, std::uint32_t model, Difference difference, bool bootloader);
    // The end point refused the command for the run's hold: the programming ends, told as the
    // refusal of the unit the hold heard first.
    bool heldOff(int rc);
    // The chosen unit acknowledged the change.
    void noteChanged(const BemHeader& header, FlashLedger::Change_e change);
    // Takes a full connect reply: false when it is refused (another unit's, or an unusable block
    // capacity), which has been told.
    bool takeFullReply(const BootConnectResult& reply);
    // Before a pass that changes the flash: true when no reply since the last full connect left
    // the unit unnamed, or a full connect now names it.
    bool unitConfirmed(std::int32_t request);

    void traceSignal(const char* handler, std::int32_t signal);
    // The block passes' shared reactions; null result means the pass's own table decides.
    DispatchResult passCommon(Pass pass, const char* handler, const EventPtr& event);
    void buildRanges(Pass pass);
    void blockStep(Pass pass);
    void reSynchronise(Pass pass);
    std::int32_t blockSignal(Pass pass) const;
    std::int32_t requestSignal(Pass pass) const;
    // Enters a pass: or goes on with the ranges left when it resumes after a restart.
    bool resuming(Pass pass);
    void checkMainAppAddress(const char* where);
    void installCiphers();
    bool refuseEmpty(MemBlocks* image, const char* what);
    bool characterisationValid();
    bool writeField(MemBlocks& image, std::uint32_t offset, std::uint64_t value, std::uint32_t length);

    CipherFactory m_cipherFactory;
    MemBlocks m_bootInfoImage;
    bool m_charValid = false;
    std::array<std::uint8_t, 36> m_char {};
    MemBlocks m_serialImage;
    MemBlocks m_dateTimeImage;
    MemBlocks m_hardwareIdImage;
    MemBlocks m_crcImage;
    MemBlocks m_macImage;
    MemBlocks m_optionBytesImage;
    bool m_optionBytesValid = false;
    std::array<std::uint8_t, 4> m_optionBytes {};
    std::uint32_t m_blockStart = 0;
    std::uint32_t m_blockDuration = 0;
    bool m_eepromReadOk = false;
    bool m_eepromWriteOk = false;
    std::unique_ptr<IEncrypt> m_txCipher;
    std::unique_ptr<IEncrypt> m_rxCipher;
    BootInfoBoot_SV m_bootInfo;
    bool m_crcAllMatch = true;
    // The pass to take up again once the connection is back after its retries ran out.
    std::int32_t m_resumeRequest = 0;
    bool m_resume = false;
    // A request that came while the connection was being made; it starts once connected.
    std::int32_t m_deferredRequest = 0;
    std::array<int, 7> m_lastError {};
    std::optional<std::uint32_t> m_expectedSerial;
    // A bootloader of this run reported the expected serial number.
    bool m_expectedSerialNamed = false;
    // The model the run's first full connect reply named, and whether replies of each form named
    // the expected serial number in their header.
    std::optional<std::uint32_t> m_expectedModel;
    bool m_namedInHeaderOnly = false;
    bool m_namedWithPayload = false;
    // A reply named no serial number since the last full connect.
    bool m_unconfirmed = false;
    FlashLedger m_ledger;
    std::shared_ptr<UnitHold> m_hold;
    int m_lastFinaliseError = 0;
};

} // namespace QuorKitLib
