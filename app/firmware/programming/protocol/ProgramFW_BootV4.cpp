#include "app/firmware/programming/protocol/ProgramFW_BootV4.h"

#include "app/firmware/programming/protocol/ProgramSignals.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/ticks/TickCounter.h"
#include "model/firmware/ciphers/IEncrypt.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace QuorKitLib {

namespace {

// Model id of a basic connect reply that comes from the bootloader itself.
constexpr std::uint32_t kBootloaderModelId = UnitHold::kBootloaderModel;
// Bootloader firmware that restarts on finalise before it can answer.
constexpr std::uint16_t kFinaliseRestartsVersion = 1060;

const char* signalName(std::int32_t signal)
{
    switch (signal) {
    case ASIG_ENTRY: return "ASIG_ENTRY";
    case ASIG_EXIT: return "ASIG_EXIT";
    case PRGSIG_MAINAPP_CONFIRM_RESET: return "PRGSIG_MAINAPP_CONFIRM_RESET";
    case PRGSIG_COMMAND_RETRY: return "PRGSIG_COMMAND_RETRY";
    case PRGSIG_RETRIES_EXCEEDED: return "PRGSIG_RETRIES_EXCEEDED";
    case PRGSIG_STATE_COMPLETE: return "PRGSIG_STATE_COMPLETE";
    case PRGSIG_BOOT_ACK_FULL: return "PRGSIG_BOOT_ACK_FULL";
    case PRGSIG_BOOT_ACK_BASIC: return "PRGSIG_BOOT_ACK_BASIC";
    case PRGSIG_ERROR: return "PRGSIG_ERROR";
    case PRGSIG_CONNECT: return "PRGSIG_CONNECT";
    case PRGSIG_CONNECTED_MAINTAIN: return "PRGSIG_CONNECTED_MAINTAIN";
    case PRGSIG_ERASE_BLOCK: return "PRGSIG_ERASE_BLOCK";
    case PRGSIG_ERASE_STATUS: return "PRGSIG_ERASE_STATUS";
    case PRGSIG_WRITE_BLOCK: return "PRGSIG_WRITE_BLOCK";
    case PRGSIG_READ_BLOCK: return "PRGSIG_READ_BLOCK";
    case PRGSIG_CRC_BLOCK: return "PRGSIG_CRC_BLOCK";
    case PRGSIG_FINALISE: return "PRGSIG_FINALISE";
    case PRGSIG_READ_EE_BLOCK: return "PRGSIG_READ_EE_BLOCK";
    case PRGSIG_WRITE_EE_BLOCK: return "PRGSIG_WRITE_EE_BLOCK";
    case PRGSIG_REQ_ERASE: return "PRGSIG_REQ_ERASE";
    case PRGSIG_REQ_WRITE: return "PRGSIG_REQ_WRITE";
    case PRGSIG_REQ_READ: return "PRGSIG_REQ_READ";
    case PRGSIG_REQ_CRC: return "PRGSIG_REQ_CRC";
    case PRGSIG_REQ_FINALISE: return "PRGSIG_REQ_FINALISE";
    case PRGSIG_REQ_READ_EE: return "PRGSIG_REQ_READ_EE";
    case PRGSIG_REQ_WRITE_EE: return "PRGSIG_REQ_WRITE_EE";
    default: return "PRGSIG_UNKNOWN";
    }
}

} // namespace

ProgramFW_BootV4::ProgramFW_BootV4(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CipherFactory ciphers)
    : ProgramFW(std::move(endPoint))
    , m_cipherFactory(std::move(ciphers))
{
}

ProgramFW_BootV4::~ProgramFW_BootV4()
{
    if (m_endPoint)
        m_endPoint->setEncryptors(nullptr, nullptr);
}

std::uint32_t ProgramFW_BootV4::blockCapacity()
{
    return m_bootInfo.isBootInfoValid() ? m_bootInfo.blockCapacity() : 0;
}

void ProgramFW_BootV4::clearEvents()
{
    if (m_endPoint)
        m_endPoint->setEncryptors(nullptr, nullptr);
    m_rxCipher.reset();
    m_txCipher.reset();
    ProgramFW::clearEvents();
}

void ProgramFW_BootV4::connect()
{
    clearFlags();
    resetRetries();
    resetRestarts();
    m_resumeRequest = 0;
    m_resume = false;
    m_deferredRequest = 0;
    setMaxRetries(4);
    startAt(PRGSTATE_CONNECT);
}

void ProgramFW_BootV4::traceSignal(const char* handler, std::int32_t signal)
{
    trace(std::string("ProgramFW_BootV4::") + handler + " (" + signalName(signal) + ")");
}

DispatchResult ProgramFW_BootV4::dispatch(std::int32_t state, const EventPtr& event)
{
    if (event->signal == PRGSIG_REMOTE_FAILURE) {
        onRemoteFailure(event->code);
        return DispatchResult::handled();
    }
    switch (state) {
    case PRGSTATE_CONNECT: return sttConnect(event);
    case PRGSTATE_CONNECTED: return sttConnected(event);
    case PRGSTATE_ERASE: return sttErase(event);
    case PRGSTATE_ERASE_V2: return sttEraseV2(event);
    case PRGSTATE_WRITE: return sttWrite(event);
    case PRGSTATE_READ: return sttRead(event);
    case PRGSTATE_CRC: return sttCrc(event);
    case PRGSTATE_FINALISE: return sttFinalise(event);
    case PRGSTATE_READ_EE: return sttReadEE(event);
    case PRGSTATE_WRITE_EE: return sttWriteEE(event);
    case PRGSTATE_COMPLETE: return sttComplete(event);
    default: return DispatchResult::unhandled();
    }
}

void ProgramFW_BootV4::installCiphers()
{
    const auto renew = [this](std::unique_ptr<IEncrypt>& cipher, int id) {
        if (cipher && cipher->id() == id)
            return;
        m_endPoint->setEncryptors(nullptr, nullptr);
        cipher.reset();
        if (m_cipherFactory)
            cipher = m_cipherFactory(id);
    };
    renew(m_rxCipher, m_bootInfo.codecIdGP());
    renew(m_txCipher, m_bootInfo.codecIdPG());
    if (m_rxCipher)
        m_rxCipher->reset();
    if (m_txCipher)
        m_txCipher->reset();
    m_endPoint->setEncryptors(m_rxCipher.get(), m_txCipher.get());
}

void ProgramFW_BootV4::refuseUnit(
    std::uint32_t serial, std::uint32_t model, Difference difference, FlashLedger::Change_e acknowledged)
{
    // A unit the run's hold refused is in the hold's record, with what it acknowledged.
    if (!m_hold || !m_hold->record().holds(false, serial, model))
        m_ledger.note(false, serial, model, acknowledged, difference == Difference::OtherModel);
    tellRefusal(serial, model, difference, true);
}

void ProgramFW_BootV4::tellRefusal(std::uint32_t serial, std::uint32_t model, Difference difference, bool bootloader)
{
    std::string which = " (SID " + std::to_string(serial) + ")";
    if (difference == Difference::NoSerial)
        which = ", one that names no serial number" + which;
    else if (difference == Difference::OtherModel)
        which = ", one of another model (SID " + std::to_string(serial) + ", model " + std::to_string(model) + ")";
    notifyOperationalError(QVN_ERR_FW_WRONG_DEVICE,
        (bootloader ? "The bootloader on the port is another device's" : "What answers on the port is another device's")
            + which);
}

bool ProgramFW_BootV4::heldOff(int rc)
{
    if (rc != QVN_ERR_FW_WRONG_DEVICE || !m_hold)
        return false;
    const std::optional<UnitHold::Refusal> refusal = m_hold->firstRefusal();
    if (!refusal)
        return false;
    const Difference difference = refusal->difference == UnitHold::Difference_e::NoSerial ? Difference::NoSerial
        : refusal->difference == UnitHold::Difference_e::OtherModel                       ? Difference::OtherModel
                                                                                           : Difference::OtherSerial;
    tellRefusal(refusal->header.serialId, refusal->header.modelId, difference, refusal->fromBootloader);
    return true;
}

bool ProgramFW_BootV4::fromAnotherUnit(
    const BemHeader& header, ReplyForm form, FlashLedger::Change_e acknowledged, bool fromBootloader)
{
    // No reply came (nothing to hold), or the run names no unit.
    if (!m_expectedSerial || header.messageId == 0)
        return false;
    bool& named = form == ReplyForm::HeaderOnly ? m_namedInHeaderOnly : m_namedWithPayload;
    // A basic connect reply of model 40 is the bootloader's own, whatever the device's model.
    const bool otherModel = m_expectedModel && header.modelId != 0 && header.modelId != *m_expectedModel
        && !(form == ReplyForm::HeaderOnly && header.modelId == kBootloaderModelId);
    const bool noSerial = UnitHold::namesNoSerial(header.serialId);
    if (!otherModel && header.serialId == *m_expectedSerial) {
        named = named || fromBootloader;
        return false;
    }
    // Replies of a form that never named the serial number in this run: the unit is asked again
    // before the flash is changed.
    if (!otherModel && noSerial && !named) {
        m_unconfirmed = true;
        return false;
    }
    refuseUnit(header.serialId, header.modelId,
        otherModel ? Difference::OtherModel : noSerial ? Difference::NoSerial : Difference::OtherSerial, acknowledged);
    return true;
}

void ProgramFW_BootV4::noteChanged(const BemHeader& header, FlashLedger::Change_e change)
{
    m_ledger.note(true, m_expectedSerial.value_or(header.serialId), m_expectedModel.value_or(header.modelId), change);
}

bool ProgramFW_BootV4::takeFullReply(const BootConnectResult& reply)
{
    if (fromAnotherUnit(reply.head.header, ReplyForm::WithPayload, FlashLedger::Change_e::None))
        return false;
    // A unit put on the port in place of the device (before its bootloader took over, or while
    // the run reconnects after a silence) takes nothing of the run. A bootloader that names no
    // serial number is a blank one, taken for the device's, unless the device's own bootloader
    // has named its serial number in this run: nothing of the run writes it, so a blank one
    // answering now is another unit.
    if (m_expectedSerial) {
        const bool blank = UnitHold::namesNoSerial(reply.serialId);
        if (reply.serialId == *m_expectedSerial) {
            m_expectedSerialNamed = true;
        } else if (!blank || m_expectedSerialNamed) {
            refuseUnit(reply.serialId, reply.head.header.modelId, blank ? Difference::NoSerial : Difference::OtherSerial,
                FlashLedger::Change_e::None);
            return false;
        }
        if (!m_expectedModel && reply.head.header.modelId != 0)
            m_expectedModel = reply.head.header.modelId;
        m_unconfirmed = false;
        // The run's record names the chosen unit from its first bootloader on, changed or not.
        noteChanged(reply.head.header, FlashLedger::Change_e::None);
    }
    if (reply.blockCapacity == 0 || reply.blockCapacity > kLargestBlock) {
        notifyOperationalError(QVN_ERR_PRG_BAD_BOOT_INFO, "Bootloader reports an unusable block capacity");
        return false;
    }
    BootInfoRecord record {};
    static_assert(sizeof reply == sizeof record);
    std::memcpy(record.data(), &reply, sizeof reply);
    m_bootInfo = BootInfoBoot_SV(record);
    installCiphers();
    return true;
}

void ProgramFW_BootV4::loaderConnect(std::uint8_t mode)
{
    trace("ProgramFW_BootV4::loaderConnect send Connect command...");
    BootConnectResult reply {};
    const int rc = m_endPoint->bootloaderConnect(mode, &reply);
    if (heldOff(rc))
        return;
    // Before any full reply a basic one is the main application's, which confirms its reset.
    const bool fromBootloader = reply.fullResponse != 0 || m_bootInfo.isBootInfoValid();
    const ReplyForm form = reply.fullResponse != 0 ? ReplyForm::WithPayload : ReplyForm::HeaderOnly;
    if (rc != 0) {
        // Refused, another unit's answer ends the run rather than being tried again.
        if (fromAnotherUnit(reply.head.header, form, FlashLedger::Change_e::None, fromBootloader))
            return;
        // One retry signal per failure: the retry (or the restart) is what leads to the
        // next attempt.
        onCommandFailed(rc);
        return;
    }
    if (reply.fullResponse != 0) {
        trace("ProgramFW_BootV4::loaderConnect received 'Full' Connect response");
        if (!takeFullReply(reply))
            return;
        post(PRGSIG_BOOT_ACK_FULL);
        setMaxRetries(kMaxRetries);
        return;
    }
    trace("ProgramFW_BootV4::loaderConnect received 'Basic' Connect response");
    if (fromAnotherUnit(reply.head.header, ReplyForm::HeaderOnly, FlashLedger::Change_e::None, fromBootloader))
        return;
    if (reply.head.header.modelId == kBootloaderModelId) {
        post(PRGSIG_BOOT_ACK_BASIC);
        return;
    }
    if (!m_bootInfo.isBootInfoValid()) {
        onBootConfirmSoftwareReset(&reply.head);
        return;
    }
    notifyConnectionMaintained();
    post(PRGSIG_BOOT_ACK_BASIC);
}

bool ProgramFW_BootV4::unitConfirmed(std::int32_t request)
{
    if (!m_unconfirmed)
        return true;
    // At once before the pass, with no keep-alive in between.
    trace("ProgramFW_BootV4::sttConnected asks the unit for its serial number with a 'Full' Connect");
    BootConnectResult reply {};
    const int rc = m_endPoint->bootloaderConnect(1, &reply);
    if (heldOff(rc))
        return false;
    if (rc == 0 && reply.fullResponse != 0)
        return takeFullReply(reply);
    if (fromAnotherUnit(reply.head.header, ReplyForm::HeaderOnly, FlashLedger::Change_e::None))
        return false;
    // Not named: the request waits for the connection, which the retry makes again with full
    // connects.
    m_deferredRequest = request;
    if (rc != 0)
        onCommandFailed(rc);
    else
        incRetries();
    return false;
}

DispatchResult ProgramFW_BootV4::sttConnect(const EventPtr& event)
{
    traceSignal("sttConnect", event->signal);
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        post(PRGSIG_CONNECT);
        return DispatchResult::handled();
    case ASIG_EXIT: return DispatchResult::handled();
    case PRGSIG_CONNECT:
        loaderConnect(1);
        notifyConnecting();
        return DispatchResult::handled();
    case PRGSIG_MAINAPP_CONFIRM_RESET: postAfter(PRGSIG_CONNECT, 900); return DispatchResult::handled();
    case PRGSIG_COMMAND_RETRY: postAfter(PRGSIG_CONNECT, 100); return DispatchResult::handled();
    case PRGSIG_RETRIES_EXCEEDED: return DispatchResult::to(PRGSTATE_CONNECT);
    case PRGSIG_BOOT_ACK_FULL: return DispatchResult::to(PRGSTATE_CONNECTED);
    case PRGSIG_BOOT_ACK_BASIC: post(PRGSIG_CONNECT); return DispatchResult::handled();
    case PRGSIG_ERROR: post(PRGSIG_COMMAND_RETRY); return DispatchResult::handled();
    default:
        // A request can meet a keep-alive that failed just before it: it waits for the
        // connection rather than being lost to an operation that would wait for it forever.
        if (event->signal >= PRGSIG_REQ_ERASE && event->signal <= PRGSIG_REQ_WRITE_EE) {
            m_deferredRequest = event->signal;
            return DispatchResult::handled();
        }
        return DispatchResult::unhandled();
    }
}

DispatchResult ProgramFW_BootV4::sttConnected(const EventPtr& event)
{
    const std::int32_t signal = event->signal;
    const bool traces = signal == ASIG_ENTRY || signal == ASIG_EXIT || signal == PRGSIG_CONNECTED_MAINTAIN
        || signal == PRGSIG_BOOT_ACK_FULL || signal == PRGSIG_BOOT_ACK_BASIC || signal == PRGSIG_ERROR;
    if (traces)
        traceSignal("sttConnected", signal);
    switch (signal) {
    case ASIG_ENTRY:
        resetRetries();
        notifyConnected(&m_bootInfo);
        post(PRGSIG_CONNECTED_MAINTAIN);
        if (m_resumeRequest != 0) {
            // A pass whose retries ran out goes on where it stopped.
            m_resume = true;
            post(m_resumeRequest);
            m_resumeRequest = 0;
        } else if (m_deferredRequest != 0) {
            post(m_deferredRequest);
        }
        m_deferredRequest = 0;
        return DispatchResult::handled();
    case ASIG_EXIT: return DispatchResult::handled();
    case PRGSIG_CONNECTED_MAINTAIN:
        loaderConnect(0);
        notifyConnectionMaintained();
        return DispatchResult::handled();
    case PRGSIG_BOOT_ACK_FULL: postAfter(PRGSIG_CONNECTED_MAINTAIN, 501); return DispatchResult::handled();
    case PRGSIG_BOOT_ACK_BASIC:
        clearTimed();
        postAfter(PRGSIG_CONNECTED_MAINTAIN, 502);
        return DispatchResult::handled();
    case PRGSIG_ERROR: post(PRGSIG_COMMAND_RETRY); return DispatchResult::handled();
    case PRGSIG_COMMAND_RETRY:
    case PRGSIG_RETRIES_EXCEEDED: return DispatchResult::to(PRGSTATE_CONNECT);
    case PRGSIG_REQ_ERASE:
        if (!unitConfirmed(signal))
            return DispatchResult::handled();
        if (m_bootInfo.structureId() == kBootInfoV4)
            return DispatchResult::to(PRGSTATE_ERASE);
        if (m_bootInfo.structureId() == kBootInfoV5) {
            m_endPoint->enableBootEraseFlashV2Reports();
            return DispatchResult::to(PRGSTATE_ERASE_V2);
        }
        traceSignal("sttConnected", PRGSIG_ERROR);
        post(PRGSIG_COMMAND_RETRY);
        return DispatchResult::handled();
    case PRGSIG_REQ_WRITE:
        return unitConfirmed(signal) ? DispatchResult::to(PRGSTATE_WRITE) : DispatchResult::handled();
    case PRGSIG_REQ_READ: return DispatchResult::to(PRGSTATE_READ);
    case PRGSIG_REQ_CRC: return DispatchResult::to(PRGSTATE_CRC);
    case PRGSIG_REQ_FINALISE:
        return unitConfirmed(signal) ? DispatchResult::to(PRGSTATE_FINALISE) : DispatchResult::handled();
    case PRGSIG_REQ_READ_EE: return DispatchResult::to(PRGSTATE_READ_EE);
    case PRGSIG_REQ_WRITE_EE:
        return unitConfirmed(signal) ? DispatchResult::to(PRGSTATE_WRITE_EE) : DispatchResult::handled();
    default: return DispatchResult::unhandled();
    }
}

std::int32_t ProgramFW_BootV4::blockSignal(Pass pass) const
{
    switch (pass) {
    case Pass::Erase:
    case Pass::EraseV2: return PRGSIG_ERASE_BLOCK;
    case Pass::Write: return PRGSIG_WRITE_BLOCK;
    case Pass::Read: return PRGSIG_READ_BLOCK;
    case Pass::Crc: return PRGSIG_CRC_BLOCK;
    case Pass::ReadEE: return PRGSIG_READ_EE_BLOCK;
    case Pass::WriteEE: return PRGSIG_WRITE_EE_BLOCK;
    }
    return 0;
}

std::int32_t ProgramFW_BootV4::requestSignal(Pass pass) const
{
    switch (pass) {
    case Pass::Erase:
    case Pass::EraseV2: return PRGSIG_REQ_ERASE;
    case Pass::Write: return PRGSIG_REQ_WRITE;
    case Pass::Read: return PRGSIG_REQ_READ;
    case Pass::Crc: return PRGSIG_REQ_CRC;
    case Pass::ReadEE: return PRGSIG_REQ_READ_EE;
    case Pass::WriteEE: return PRGSIG_REQ_WRITE_EE;
    }
    return 0;
}

bool ProgramFW_BootV4::resuming(Pass pass)
{
    (void)pass;
    const bool resume = m_resume && !m_ranges.empty();
    m_resume = false;
    return resume;
}

void ProgramFW_BootV4::buildRanges(Pass pass)
{
    std::vector<AddressRange> list;
    switch (pass) {
    case Pass::Erase:
        m_jobImage->pageRanges(m_bootInfo.eraseBlockSize(), list);
        break;
    case Pass::EraseV2:
        m_jobImage->mergeBlocks();
        m_jobImage->blockRanges(list);
        break;
    case Pass::Write:
    case Pass::WriteEE:
        m_jobImage->pageRanges(blockCapacity(), list);
        break;
    case Pass::Crc:
        m_jobImage->blockRanges(list);
        break;
    case Pass::ReadEE:
        for (std::uint32_t start = 0; start < kEepromSize; start += blockCapacity())
            list.emplace_back(start, start + blockCapacity());
        break;
    case Pass::Read:
        return;
    }
    // The highest range goes first: erased first, written last.
    if ((pass == Pass::Erase || pass == Pass::Write) && list.size() > 2) {
        const AddressRange last = list.back();
        list.pop_back();
        list.insert(list.begin(), last);
    }
    m_ranges.assign(list.begin(), list.end());
    m_totalRanges = m_ranges.size();
    if (pass == Pass::Write)
        m_ledger.startWritePass(m_totalRanges);
    // A new pass starts from none of its blocks done: what was shown of the pass before (the
    // erase done, say) does not stand for this one, should it stop before its first block.
    Progress none(0, m_totalRanges, m_ranges.empty() ? AddressRange(0, 0) : m_ranges.front());
    switch (pass) {
    case Pass::Erase:
    case Pass::EraseV2: notifyEraseProgress(&none); break;
    case Pass::Write:
    case Pass::WriteEE: notifyWriteProgress(&none); break;
    case Pass::Crc: notifyCrcProgress(&none); break;
    case Pass::ReadEE: notifyReadProgress(&none); break;
    case Pass::Read: break;
    }
}

void ProgramFW_BootV4::checkMainAppAddress(const char* where)
{
    if (m_jobImage->lowestAddress() < m_bootInfo.mainAppAddress())
        throw CommonLib::QuorErr(QVN_ERR_PRG_OVERLAPS_BOOTLOADER, "Main Application overlaps Bootloader", where);
}

void ProgramFW_BootV4::reSynchronise(Pass pass)
{
    BemResult reply {};
    // Its result is not looked at, but who sent it is.
    if (heldOff(m_endPoint->bootReSync(&reply)))
        return;
    if (fromAnotherUnit(reply.header, ReplyForm::HeaderOnly, FlashLedger::Change_e::None))
        return;
    if (m_rxCipher)
        m_rxCipher->reset();
    if (m_txCipher)
        m_txCipher->reset();
    post(blockSignal(pass));
}

void ProgramFW_BootV4::blockStep(Pass pass)
{
    if (m_ranges.empty()) {
        if (pass != Pass::Crc)
            notifyCommandError(QVN_ERR_PRG_NO_RANGE);
        return;
    }
    const bool takeLast = pass == Pass::Write || pass == Pass::Read || pass == Pass::Crc;
    const AddressRange range = takeLast ? m_ranges.back() : m_ranges.front();
    const auto removeRange = [&] {
        if (takeLast)
            m_ranges.pop_back();
        else
            m_ranges.pop_front();
    };
    m_blockStart = tickCount();
    Progress progress(m_totalRanges - m_ranges.size(), m_totalRanges, range);
    const auto passIndex = static_cast<std::size_t>(pass);
    const std::uint32_t length = range.size();

    int rc = 0;
    BootEraseResult eraseReply {};
    BootTripleResult tripleReply {};
    BootWriteResult writeReply {};
    BootReadResult readReply {};
    std::uint8_t buffer[kLargestBlock];
    switch (pass) {
    case Pass::Erase: rc = m_endPoint->bootEraseFlash(range.start, &eraseReply); break;
    case Pass::EraseV2: rc = m_endPoint->bootEraseFlashV2(range.start, range.last(), &tripleReply); break;
    case Pass::Write:
    case Pass::WriteEE:
        if (pass == Pass::WriteEE)
            trace("ProgramFW_BootV4::sttWriteEE (PRGSIG_WRITE_EE_BLOCK)");
        m_jobImage->read_u8Array(range.start, buffer, length);
        rc = pass == Pass::Write ? m_endPoint->bootWriteFlash(range.start, length, buffer, &writeReply)
                                 : m_endPoint->bootWriteEEPROM(range.start, length, buffer, &writeReply);
        break;
    case Pass::Read:
    case Pass::ReadEE:
        if (pass == Pass::ReadEE)
            trace("ProgramFW_BootV4::sttReadEE (PRGSIG_READ_EE_BLOCK)");
        rc = pass == Pass::Read
            ? m_endPoint->bootReadFlash(range.start, static_cast<std::uint8_t>(length), &readReply)
            : m_endPoint->bootReadEEPROM(range.start, static_cast<std::uint8_t>(length), &readReply);
        // Bytes for other addresses than asked would land in the image where they do not
        // belong: the block is read again.
        if (rc == 0 && (readReply.address != range.start || readReply.size != length))
            rc = QVN_ERR_PRG_READ_RANGE;
        break;
    case Pass::Crc: rc = m_endPoint->bootCrcFlash(range.start, length, &tripleReply); break;
    }
    if (heldOff(rc))
        return;
    const BemResult& head = pass == Pass::Erase ? eraseReply.head
        : pass == Pass::EraseV2 || pass == Pass::Crc ? tripleReply.head
        : pass == Pass::Write || pass == Pass::WriteEE ? writeReply.head
                                                       : readReply.head;
    const FlashLedger::Change_e change = rc != 0 ? FlashLedger::Change_e::None
        : pass == Pass::Erase || pass == Pass::EraseV2 ? FlashLedger::Change_e::Erased
        : pass == Pass::Write ? FlashLedger::Change_e::BlockWritten
                              : FlashLedger::Change_e::None;
    if (fromAnotherUnit(head.header, ReplyForm::WithPayload, change))
        return;
    if (pass == Pass::ReadEE) {
        m_eepromReadOk = rc == 0;
        trace(rc == 0 ? "ProgramFW_BootV4::sttReadEE (EEPROM Read ok)" : "ProgramFW_BootV4::sttReadEE (Bad EEPROM read)");
    } else if (pass == Pass::WriteEE) {
        m_eepromWriteOk = rc == 0;
        trace(rc == 0 ? "ProgramFW_BootV4::sttWriteEE (Valid EEPROM write)"
                      : "ProgramFW_BootV4::sttWriteEE (Bad EEPROM write)");
    }
    if (rc != 0) {
        m_lastError[passIndex] = rc;
        onCommandFailed(rc);
        return;
    }
    if (change != FlashLedger::Change_e::None)
        noteChanged(head.header, change);

    switch (pass) {
    case Pass::Erase:
    case Pass::EraseV2: notifyEraseProgress(&progress); break;
    case Pass::Write:
    case Pass::WriteEE: notifyWriteProgress(&progress); break;
    case Pass::Read:
    case Pass::ReadEE: notifyReadProgress(&progress); break;
    case Pass::Crc: notifyCrcProgress(&progress); break;
    }
    if (pass == Pass::Write)
        tell([](IProgramObs& o) { o.onFlashBlockWritten(); });
    resetRetries();
    m_blockDuration = tickCount() - m_blockStart;

    switch (pass) {
    case Pass::Erase: {
        const std::uint64_t erasedEnd = std::uint64_t { eraseReply.startAddress } + eraseReply.size;
        if (range.start < eraseReply.startAddress || range.start >= erasedEnd) {
            // The bootloader erased something else: writing over unerased flash would fail
            // or corrupt, so the pass ends here.
            notifyCommandError(QVN_ERR_PRG_ERASE_NOT_COVERED);
            notifyOperationalError(QVN_ERR_PRG_ERASE_NOT_COVERED, "Bootloader erased another range than asked");
            m_ranges.clear();
            post(PRGSIG_STATE_COMPLETE, QVN_ERR_PRG_ERASE_NOT_COVERED);
            return;
        }
        break;
    }
    case Pass::EraseV2:
        if (range.start < tripleReply.values[0] || range.last() > tripleReply.values[1]) {
            notifyCommandError(QVN_ERR_PRG_ERASE_NOT_COVERED);
            notifyOperationalError(QVN_ERR_PRG_ERASE_NOT_COVERED, "Bootloader erased another range than asked");
            m_ranges.clear();
            post(PRGSIG_STATE_COMPLETE, QVN_ERR_PRG_ERASE_NOT_COVERED);
        }
        // The pass goes on when the erase status arrives.
        return;
    case Pass::Read:
    case Pass::ReadEE:
        m_jobImage->addBlock(readReply.address, readReply.size, readReply.data);
        break;
    case Pass::Crc: {
        const std::uint32_t local = m_jobImage->crc32Stm32(range.start, range.end);
        const std::uint32_t device = tripleReply.values[2];
        if (local != device)
            m_crcAllMatch = false;
        notifyCrcBlock(local == device, range.start, range.last(), device, local);
        break;
    }
    case Pass::Write:
    case Pass::WriteEE: break;
    }
    removeRange();
    post(m_ranges.empty() ? PRGSIG_STATE_COMPLETE : blockSignal(pass));
}

DispatchResult ProgramFW_BootV4::passCommon(Pass pass, const char* handler, const EventPtr& event)
{
    const std::int32_t signal = event->signal;
    const bool eeprom = pass == Pass::ReadEE || pass == Pass::WriteEE;
    if (signal == ASIG_EXIT) {
        traceSignal(handler, signal);
        return DispatchResult::handled();
    }
    if (signal == PRGSIG_RETRIES_EXCEEDED) {
        if (eeprom)
            traceSignal(handler, signal);
        notifyCommandError(m_lastError[static_cast<std::size_t>(pass)]);
        m_resumeRequest = requestSignal(pass);
        return DispatchResult::to(PRGSTATE_CONNECT);
    }
    if (signal == PRGSIG_COMMAND_RETRY) {
        if (eeprom)
            traceSignal(handler, signal);
        if (pass == Pass::Crc)
            post(PRGSIG_CRC_BLOCK);
        else
            reSynchronise(pass);
        return DispatchResult::handled();
    }
    if (signal == blockSignal(pass)) {
        blockStep(pass);
        return DispatchResult::handled();
    }
    return DispatchResult::unhandled();
}

DispatchResult ProgramFW_BootV4::sttErase(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        notifyEraseStart();
        if (!resuming(Pass::Erase)) {
            buildRanges(Pass::Erase);
            checkMainAppAddress("ProgramFW_BootV4::sttErase");
        }
        post(PRGSIG_ERASE_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        if (event->code == 0)
            notifyEraseComplete();
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::Erase, "sttErase", event);
    }
}

DispatchResult ProgramFW_BootV4::sttEraseV2(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        notifyEraseStart();
        if (!resuming(Pass::EraseV2)) {
            buildRanges(Pass::EraseV2);
            checkMainAppAddress("ProgramFW_BootV4::sttEraseV2");
        }
        post(PRGSIG_ERASE_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        if (event->code == 0)
            notifyEraseComplete();
        m_endPoint->disableBootEraseFlashV2Reports();
        return DispatchResult::to(PRGSTATE_CONNECTED);
    case PRGSIG_ERASE_STATUS: {
        if (m_ranges.empty()) {
            notifyCommandError(QVN_ERR_PRG_NO_RANGE);
            return DispatchResult::handled();
        }
        const EraseStatus status = takeEraseStatus();
        if (status.fresh && fromAnotherUnit(status.header, ReplyForm::WithPayload, FlashLedger::Change_e::None))
            return DispatchResult::handled();
        if (status.fresh && status.step == status.steps) {
            m_ranges.pop_front();
            post(m_ranges.empty() ? PRGSIG_STATE_COMPLETE : PRGSIG_ERASE_BLOCK);
        }
        return DispatchResult::handled();
    }
    default: return passCommon(Pass::EraseV2, "sttEraseV2", event);
    }
}

DispatchResult ProgramFW_BootV4::sttWrite(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        notifyWriteStart();
        if (!resuming(Pass::Write))
            buildRanges(Pass::Write);
        post(PRGSIG_WRITE_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE: notifyWriteComplete(); return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::Write, "sttWrite", event);
    }
}

DispatchResult ProgramFW_BootV4::sttRead(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        notifyReadStart();
        m_resume = false;
        post(PRGSIG_READ_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        m_jobImage->mergeBlocks();
        notifyReadComplete(m_jobImage);
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::Read, "sttRead", event);
    }
}

DispatchResult ProgramFW_BootV4::sttCrc(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        if (!resuming(Pass::Crc)) {
            m_crcAllMatch = true;
            buildRanges(Pass::Crc);
        }
        notifyCrcStart();
        post(PRGSIG_CRC_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        notifyCrcComplete(m_crcAllMatch);
        if (!m_crcAllMatch)
            throw CommonLib::QuorErr(
                QVN_ERR_PRG_CRC_MISMATCH, "Device & Local CRCs do not match!", "ProgramFW_BootV4::sttCrc");
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::Crc, "sttCrc", event);
    }
}

DispatchResult ProgramFW_BootV4::sttReadEE(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        traceSignal("sttReadEE", ASIG_ENTRY);
        resetRetries();
        notifyReadStart();
        if (!resuming(Pass::ReadEE))
            buildRanges(Pass::ReadEE);
        post(PRGSIG_READ_EE_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        m_jobImage->mergeBlocks();
        notifyEepromReadComplete(m_jobImage);
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::ReadEE, "sttReadEE", event);
    }
}

DispatchResult ProgramFW_BootV4::sttWriteEE(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        traceSignal("sttWriteEE", ASIG_ENTRY);
        resetRetries();
        notifyWriteStart();
        if (!resuming(Pass::WriteEE))
            buildRanges(Pass::WriteEE);
        post(PRGSIG_WRITE_EE_BLOCK);
        return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        traceSignal("sttWriteEE", PRGSIG_STATE_COMPLETE);
        notifyEepromWriteComplete();
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return passCommon(Pass::WriteEE, "sttWriteEE", event);
    }
}

DispatchResult ProgramFW_BootV4::sttFinalise(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY:
        resetRetries();
        post(PRGSIG_FINALISE);
        return DispatchResult::handled();
    case PRGSIG_COMMAND_RETRY: post(PRGSIG_FINALISE); return DispatchResult::handled();
    case ASIG_EXIT: traceSignal("sttFinalise", ASIG_EXIT); return DispatchResult::handled();
    case PRGSIG_RETRIES_EXCEEDED:
        // Unlike a block pass a finalise is not taken up again: the run fails.
        notifyCommandError(m_lastFinaliseError);
        notifyOperationalError(QVN_ERR_PRG_FINALISE_FAILED, "Bootloader did not finalise the flash");
        return DispatchResult::to(PRGSTATE_CONNECT);
    case PRGSIG_FINALISE: {
        BemResult reply {};
        const int rc = m_endPoint->bootFinaliseFlash(&reply);
        if (heldOff(rc))
            return DispatchResult::handled();
        if (fromAnotherUnit(reply.header, ReplyForm::HeaderOnly,
                rc == 0 ? FlashLedger::Change_e::Finalised : FlashLedger::Change_e::None))
            return DispatchResult::handled();
        // That bootloader restarts at once, so its answer never comes: only a time-out
        // counts as done there, an error it reports does not.
        const bool restartsUnanswered = rc == QVN_ERR_CMD_TIMEOUT && m_bootInfo.isBootInfoValid()
            && m_bootInfo.mainVersion() == kFinaliseRestartsVersion && (m_bootInfo.hardwareId() >> 16) == 0;
        if (rc == 0 || restartsUnanswered) {
            noteChanged(reply.header, FlashLedger::Change_e::Finalised);
            notifyFinalised();
        } else {
            m_lastFinaliseError = rc;
            onCommandFailed(rc);
        }
        return DispatchResult::handled();
    }
    default: return DispatchResult::unhandled();
    }
}

DispatchResult ProgramFW_BootV4::sttComplete(const EventPtr& event)
{
    switch (event->signal) {
    case ASIG_ENTRY: post(PRGSIG_STATE_COMPLETE); return DispatchResult::handled();
    case ASIG_EXIT: traceSignal("sttComplete", ASIG_EXIT); return DispatchResult::handled();
    case PRGSIG_STATE_COMPLETE:
        std::this_thread::sleep_for(std::chrono::seconds(2));
        notifyComplete();
        return DispatchResult::to(PRGSTATE_CONNECTED);
    default: return DispatchResult::unhandled();
    }
}

bool ProgramFW_BootV4::refuseEmpty(MemBlocks* image, const char* what)
{
    if (image != nullptr && image->totalSize() > 0)
        return false;
    notifyOperationalError(QVN_ERR_PRG_EMPTY_IMAGE, std::string(what) + ": the image holds no bytes");
    return true;
}

bool ProgramFW_BootV4::requestErase(MemBlocks* image)
{
    if (m_connected && refuseEmpty(image, "Erase")) {
        m_erased = false;
        return false;
    }
    if (m_connected && m_bootInfo.structureId() == kBootInfoV4 && m_bootInfo.eraseBlockSize() == 0) {
        m_erased = false;
        notifyOperationalError(QVN_ERR_PRG_BAD_BOOT_INFO, "Bootloader has no erase block size");
        return false;
    }
    return ProgramFW::requestErase(image);
}

bool ProgramFW_BootV4::requestWrite(MemBlocks* image)
{
    if (m_connected && refuseEmpty(image, "Write")) {
        m_written = false;
        return false;
    }
    return ProgramFW::requestWrite(image);
}

bool ProgramFW_BootV4::requestCrc(MemBlocks* image)
{
    if (m_connected && refuseEmpty(image, "CRC")) {
        m_crcDone = false;
        return false;
    }
    return ProgramFW::requestCrc(image);
}

} // namespace QuorKitLib
