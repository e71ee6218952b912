/*
 * Assembles mass data transfers, one entry per transfer id. A start allocates a buffer of the
 * announced length, blocks are written at the index they carry, and an end compares the byte
 * counts and records the result in the entry. The entry still counts as open after that until
 * takeTransfer hands it over, so an end has to be followed by a take. Observers are told of
 * errors, starts and completions along the way.
 */
#include "runtime/protocol/mdt/MDT_Container.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/ByteZozOps.h"
#include "runtime/protocol/mdt/IMDTObserver.h"

#include <cstring>

namespace QCCompLib {

MDT_Deserialiser::~MDT_Deserialiser()
{
    byteZozFree(&data);
}

MDT_Container::~MDT_Container()
{
    // Transfers still in the map were never taken; a taken one belongs to its taker.
    for (auto& [id, transfer] : m_transfers)
        delete transfer;
}

bool MDT_Container::addObserver(IMDTContainerObserver* observer)
{
    m_observers.push_back(observer);
    return true;
}

bool MDT_Container::removeObserver(IMDTContainerObserver* observer)
{
    // Removes every entry for this observer, as one added twice is listed twice.
    m_observers.remove(observer);
    return true;
}

void MDT_Container::notifyError(std::uint8_t transferId, int code)
{
    // The list is walked directly, so an observer must not remove itself from inside the call.
    for (auto* o : m_observers)
        o->onTransferError(transferId, code);
}

std::uint32_t mdtAnnouncedSampleCount(const std::uint8_t* details, std::size_t length)
{
    // The format code takes 4 bytes and the sample format 40, so a block of 43 bytes announces
    // nothing.
    if (details == nullptr || length < 4 + sizeof(MDTSampleFormat))
        return 0;
    std::uint32_t format = 0;
    std::memcpy(&format, details, 4);
    if (format != kMdtSampleFormatCode)
        return 0;
    MDTSampleFormat sampleFormat;
    std::memcpy(&sampleFormat, details + 4, sizeof sampleFormat);
    return sampleFormat.sampleCount;
}

int MDT_Container::startTransfer(const MdtStartResult& start)
{
    const auto found = m_transfers.find(start.transferId);
    const std::size_t detailsLength
        = start.structureLength < sizeof start.structure ? start.structureLength : sizeof start.structure;
    // The limits are checked before anything is allocated. A length of exactly 1048576 still
    // passes, and restarting an open id passes even with 16 open, because it reuses its entry.
    int refusal = 0;
    if (start.totalBytes > kMdtMaxTotalLength
        || mdtAnnouncedSampleCount(start.structure, detailsLength) > kMdtMaxSampleCount)
        refusal = QVN_ERR_MDT_TOO_LARGE;
    else if (found == m_transfers.end() && m_transfers.size() >= kMdtMaxOpenTransfers)
        refusal = QVN_ERR_MDT_TOO_MANY_OPEN;

    MDT_Deserialiser* transfer = nullptr;
    if (found != m_transfers.end()) {
        transfer = found->second;
        byteZozFree(&transfer->data);
    }
    if (refusal == 0 && transfer == nullptr) {
        transfer = new MDT_Deserialiser;
        m_transfers[start.transferId] = transfer;
    }
    // Bytes that no block writes keep the value 0xFF.
    if (refusal == 0 && byteZozAllocFilled(&transfer->data, 0xFF, start.totalBytes) != 0)
        refusal = QVN_ERR_BUFFER_NONE_OR_FULL;
    if (refusal != 0) {
        // A refused restart must not leave the old transfer collecting the new one's blocks.
        if (transfer != nullptr) {
            m_transfers.erase(start.transferId);
            delete transfer;
        }
        notifyError(start.transferId, refusal);
        return refusal;
    }

    transfer->ended = 0;
    transfer->header = start.head.header;
    transfer->transferId = start.transferId;
    transfer->channelId = start.channelId;
    transfer->maxBytesPerFrame = start.maxBytesPerFrame;
    transfer->totalLength = start.totalBytes;
    transfer->defaultValue = start.defaultValue;
    transfer->crcSize = start.crcSize;
    transfer->details.assign(start.structure, start.structure + detailsLength);
    transfer->bytesReceived = 0;
    transfer->endResult = 0;
    for (auto* o : m_observers)
        o->onTransferStarted(start.transferId);
    return 0;
}

int MDT_Container::addDataBlock(const MdtDataBlock& block)
{
    const auto found = m_transfers.find(block.transferId);
    if (found == m_transfers.end()) {
        // The problem goes to the observers; the caller still gets 0.
        notifyError(block.transferId, QVN_ERR_MDT_TRANSFER_NOT_OPEN);
        return 0;
    }
    MDT_Deserialiser* transfer = found->second;
    if (transfer->channelId != block.channelId) {
        notifyError(block.transferId, QVN_ERR_MDT_CHANNEL_MISMATCH);
        return 0;
    }
    const std::uint32_t length = block.dataLength < kMdtMaxBlockData ? block.dataLength : kMdtMaxBlockData;
    int code = transfer->data.data == nullptr && length > 0 ? QVN_ERR_BUFFER_NONE_OR_FULL : 0;
    std::uint32_t index = block.dataIndex;
    // Writing stops at the first byte that is refused; those before it stay in the buffer.
    for (std::uint32_t i = 0; code == 0 && i < length; ++i)
        code = byteZozPutAt(&transfer->data, &index, block.data[i]);
    transfer->bytesReceived += block.dataLength;
    if (code != 0)
        notifyError(block.transferId, code);
    return code;
}

int MDT_Container::endTransfer(const MdtEndResult& end)
{
    const auto found = m_transfers.find(end.transferId);
    if (found == m_transfers.end()) {
        notifyError(end.transferId, QVN_ERR_MDT_TRANSFER_NOT_OPEN);
        return 0;
    }
    MDT_Deserialiser* transfer = found->second;
    transfer->ended = 1;
    if (transfer->channelId != end.channelId) {
        // Kept in the entry as well, since the 0 returned here does not show the mismatch to
        // whoever takes the transfer.
        transfer->endResult = QVN_ERR_MDT_CHANNEL_MISMATCH;
        notifyError(end.transferId, QVN_ERR_MDT_CHANNEL_MISMATCH);
        return 0;
    }
    int code = 0;
    // With 100 bytes announced, 90 received is incomplete, and so is 110 after a 10-byte block
    // came twice, because repeats are counted again. With 100 received and an end that states 98,
    // the result is a total mismatch.
    if (transfer->bytesReceived != transfer->data.length)
        code = QVN_ERR_MDT_INCOMPLETE;
    else if (end.totalBytes != transfer->data.length)
        code = QVN_ERR_MDT_TOTAL_MISMATCH;
    transfer->endResult = code;
    if (code != 0) {
        notifyError(end.transferId, code);
        return code;
    }
    for (auto* o : m_observers)
        o->onTransferComplete(end.transferId);
    return 0;
}

void MDT_Container::takeTransfer(std::uint8_t transferId, MDT_Deserialiser** out)
{
    const auto found = m_transfers.find(transferId);
    if (found == m_transfers.end()) {
        *out = nullptr;
        return;
    }
    *out = found->second;
    // Erasing drops just the pointer; the caller now has to delete the transfer.
    m_transfers.erase(found);
}

} // namespace QCCompLib
