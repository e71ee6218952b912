/*
 * Builds the request that opens a mass data transfer and decodes the request answer, the start,
 * the end and the data blocks. The control messages go through beginDecode, cursor reads and
 * endDecode, while a data block has no BEM header and is checked and read from its raw bytes.
 * Parts of variable length are measured against their arrays before they are copied. The functions
 * keep no state between calls, so putting blocks together is left to the caller.
 */
#include "runtime/protocol/codec/TransferPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

using namespace codec_detail;

namespace {

// Byte 0 is the id and byte 1 the store length; a block's cursor counts from the byte after them.
constexpr std::size_t kDataBlockFieldsStart = 2;

// The ranges include both ends: 0x96 is accepted, 0x97 is not.
bool isBlockCarrierId(std::uint8_t bstId)
{
    return (bstId >= 0x92 && bstId <= 0x96) || (bstId >= 0xA0 && bstId <= 0xA9) || bstId == 0xC0 || bstId == 0xC1
        || bstId == 0xD0;
}

} // namespace

// Overwrites the whole header, so changes to single fields belong after this call.
void bem_initHostHeader(BemHostHeader* header, std::uint32_t modelId, std::uint32_t serialId)
{
    *header = BemHostHeader { 1, modelId, serialId, 0 };
}

int bem_encodeMdtRequest(
    ByteZoz* buffer, const BemHostHeader* header, std::size_t pairCount, const MdtChannelPair* pairs)
{
    // Tested before the multiplication below, where a huge count could wrap to a small payload
    // size.
    if (pairCount > kBemMaxRequestPayload)
        return refuse(buffer, QVN_ERR_BEM_PAYLOAD_TOO_LONG);
    // One count byte and two bytes for each pair: 3 pairs make 7 payload bytes.
    int rc = bem_putFullHeader(0xA902, buffer, header, 2 * pairCount + 1);
    if (rc == QVN_SUCCESS)
        rc = putLE(buffer, pairCount, 1);
    // The first failed write ends the loop, and its code then goes through refuse.
    for (std::size_t i = 0; rc == QVN_SUCCESS && i < pairCount; ++i) {
        rc = putLE(buffer, pairs[i].channelId, 1);
        if (rc == QVN_SUCCESS)
            rc = putLE(buffer, pairs[i].sampleRuns, 1);
    }
    return rc == QVN_SUCCESS ? rc : refuse(buffer, rc);
}

int bem_decodeMdtRequest(const ByteZoz* message, MdtRequestResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    const std::uint8_t count = bem_readU8(message, &c);
    // Protects the fixed pairs array: 32 pairs fill it, 33 are turned away before pairCount is
    // stored.
    if (count > kMdtMaxRequestPairs)
        return QVN_ERR_BEM_NOT_RESPONSE;
    result->pairCount = count;
    for (std::size_t i = 0; i < count; ++i) {
        result->pairs[i].channelId = bem_readU8(message, &c);
        result->pairs[i].sampleRuns = bem_readU8(message, &c);
    }
    return endDecode(message, c);
}

int bem_decodeMdtStart(const ByteZoz* message, MdtStartResult* result)
{
    if (result != nullptr)
        result->structureLength = 0;
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->transferId = bem_readU8(message, &c);
    result->channelId = bem_readU8(message, &c);
    result->maxBytesPerFrame = bem_readU8(message, &c);
    result->totalBytes = bem_readU32(message, &c);
    result->defaultValue = bem_readU8(message, &c);
    result->crcSize = bem_readU8(message, &c);
    const std::size_t left = remaining(message, c);
    // The fields before the structure take 1 + 1 + 1 + 4 + 1 + 1 = 9 bytes, so a 20-byte payload
    // leaves 11. An invalid cursor means that one of those reads failed.
    if (c == kBemCursorInvalid || left < 4 || left > sizeof result->structure)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    bem_readBytes(message, &c, result->structure, left);
    result->structureLength = static_cast<std::uint32_t>(left);
    return endDecode(message, c);
}

int bem_decodeMdtEnd(const ByteZoz* message, MdtEndResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->transferId = bem_readU8(message, &c);
    result->channelId = bem_readU8(message, &c);
    result->totalBytes = bem_readU32(message, &c);
    // Read as four bytes whatever crcSize the start message gave.
    result->crc = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeMdtDataBlock(const ByteZoz* message, MdtDataBlock* block)
{
    if (message == nullptr || block == nullptr)
        return QVN_ERR_NO_OBJECT;
    const std::size_t present = byteZozBytesPresent(message);
    // The size test has to come first, as the other two read bytes 0 and 1. A store length of 20
    // needs 22 bytes present.
    if (present < 2 || !isBlockCarrierId(message->data[0]) || present < std::size_t { message->data[1] } + 2)
        return QVN_ERR_BEM_NOT_RESPONSE;
    BemCursor c = 0;
    block->transferId = static_cast<std::uint8_t>(readField(message, &c, kDataBlockFieldsStart, 1));
    block->channelId = static_cast<std::uint8_t>(readField(message, &c, kDataBlockFieldsStart, 1));
    block->dataIndex = static_cast<std::uint32_t>(readField(message, &c, kDataBlockFieldsStart, 4));
    if (c == kBemCursorInvalid)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    // The three fields move the cursor to 6, so 30 bytes present leave 30 - 2 - 6 = 22 of data. A
    // block without data is accepted with length 0.
    const std::size_t left = present - kDataBlockFieldsStart - c;
    if (left > kMdtMaxBlockData)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    readRaw(message, &c, kDataBlockFieldsStart, block->data, left);
    block->dataLength = static_cast<std::uint32_t>(left);
    return QVN_SUCCESS;
}
