/*
 * Builds the requests for the PGN enable lists and decodes their answers. Encoders pass value and
 * byte-width pairs to putRequest; decoders open with beginDecode, read fields in wire order
 * through a cursor, and close with endDecode. List answers arrive in parts that gather in one
 * record, tied together by transferId, so the caller must keep the same record for a whole
 * transfer and clear transferId and receivedCount before it.
 */
#include "runtime/protocol/codec/PgnListPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <bit>

using namespace codec_detail;

int bem_encodeGetRxPgnEnable(ByteZoz* buffer, std::uint32_t pgn)
{
    return putRequest(0xA146, buffer, { { pgn, 4 } });
}

// Get and set share the id 0xA146; what marks a set is the bytes after the PGN. The payload is 5
// bytes without the mask and 9 with it.
int bem_encodeSetRxPgnEnable(ByteZoz* buffer, std::uint32_t pgn, std::uint8_t enable, std::int64_t receiveMask)
{
    if (receiveMask == kRxMaskOmitted)
        return putRequest(0xA146, buffer, { { pgn, 4 }, { enable, 1 } });
    // The mask parameter is 64 bits wide so that kRxMaskOmitted (-2) lies outside the 32-bit
    // masks: 0xFFFFFFFE can still be sent as a real mask.
    return putRequest(0xA146, buffer, { { pgn, 4 }, { enable, 1 }, { static_cast<std::uint32_t>(receiveMask), 4 } });
}

int bem_encodeGetTxPgnEnable(ByteZoz* buffer, std::uint32_t pgn)
{
    return putRequest(0xA147, buffer, { { pgn, 4 } });
}

int bem_encodeSetTxPgnEnable(ByteZoz* buffer, std::uint32_t pgn, std::uint8_t enable, std::uint32_t transmitRate)
{
    return putRequest(0xA147, buffer, { { pgn, 4 }, { enable, 1 }, { transmitRate, 4 } });
}

int bem_encodePgnListId(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t listId)
{
    // Only the list id is checked; messageId goes out as given, so the caller must pass the delete
    // or revert id.
    if (listId > 2)
        return refuse(buffer, QVN_ERR_BEM_BAD_ID);
    return putRequest(messageId, buffer, { { listId, 1 } });
}

int bem_decodeRxPgnEnable(const ByteZoz* message, RxPgnEnableResult* result)
{
    // A null result is passed on as a null head instead of being dereferenced here.
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->pgn = bem_readU32(message, &c);
    // Any nonzero byte becomes 1, so callers can compare enabled with 1.
    result->enabled = bem_readU8(message, &c) != 0 ? 1 : 0;
    result->receiveMask = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeTxPgnEnable(const ByteZoz* message, TxPgnEnableResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->pgn = bem_readU32(message, &c);
    result->enabled = bem_readU8(message, &c) != 0 ? 1 : 0;
    result->transmitRate = bem_readU32(message, &c);
    // The read has to stay although its value is dropped: it moves the cursor over four bytes to
    // the priority.
    bem_readU32(message, &c); // transmit timeout: not kept
    result->transmitPriority = bem_readU8(message, &c);
    return endDecode(message, c);
}

namespace {

// Transfer id and structure variant, common to both list answers. 0 when the answer belongs to
// this transfer (the id is then taken).
template <typename ListResult> int beginListAnswer(const ByteZoz* message, ListResult* result, BemCursor* c)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    const std::uint8_t transferId = bem_readU8(message, c);
    // A stored id of 0 means that no transfer has begun. With 0 stored, an answer with id 7 is
    // accepted and 7 is kept; a later answer with id 8 is then refused.
    if (*c == kBemCursorInvalid || (result->transferId != 0 && result->transferId != transferId))
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->transferId = transferId;
    result->structureVariantId = bem_readU32(message, c);
    return *c == kBemCursorInvalid ? QVN_ERR_BEM_PAYLOAD_MISMATCH : QVN_SUCCESS;
}

// Start index and count of a sub-list whose entries take entrySize bytes each: false when the
// entries do not all lie in the answer or would reach past the record's entries.
bool subListFits(const ByteZoz* message, BemCursor c, std::size_t start, std::size_t count, std::size_t entrySize)
{
    // The size must match exactly, not just suffice. Start 250 with 5 entries ends at 255 and
    // fits; start 251 with 5 does not.
    return start + count <= kPgnEnableListEntries && remaining(message, c) == count * entrySize;
}

// A size byte and that many bytes into a 32-byte enable array.
bool readEnableArray(const ByteZoz* message, BemCursor* c, std::uint8_t* array)
{
    const std::size_t size = bem_readU8(message, c);
    // The size is checked before the copy, since a byte can say up to 255 and the array holds 32.
    // A smaller size leaves the rest of the array as it was.
    if (*c == kBemCursorInvalid || size > kPgnEnableBitBytes || remaining(message, *c) < size)
        return false;
    bem_readBytes(message, c, array, size);
    return true;
}

} // namespace

int bem_decodeRxPgnList(const ByteZoz* message, RxPgnListResult* result)
{
    BemCursor c = 0;
    const int rc = beginListAnswer(message, result, &c);
    if (rc != QVN_SUCCESS)
        return rc;
    // More than two bytes must remain, so that the total, start and count bytes can all be read.
    if (result->structureVariantId != kRxPgnListVariant || remaining(message, c) <= 2)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->totalCount = bem_readU8(message, &c);
    const std::size_t start = bem_readU8(message, &c);
    const std::size_t count = bem_readU8(message, &c);
    // Must come before the loop, which writes at start + k unchecked. Start 40 and count 20 need
    // exactly 40 more bytes and fill entries 40 to 59.
    if (!subListFits(message, c, start, count, 2))
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    for (std::size_t k = 0; k < count; ++k) {
        result->pgnIndex[start + k] = bem_readU8(message, &c);
        result->receiveMask[start + k] = bem_readU8(message, &c);
    }
    // Adds up over the parts of a transfer. A part received twice fills the same entries again but
    // is counted twice.
    result->receivedCount = static_cast<std::uint8_t>(result->receivedCount + count);
    return endDecode(message, c);
}

int bem_decodeTxPgnList(const ByteZoz* message, TxPgnListResult* result)
{
    BemCursor c = 0;
    const int rc = beginListAnswer(message, result, &c);
    if (rc != QVN_SUCCESS)
        return rc;
    // The transmit list comes in two kinds of answer that fill different fields of the same
    // record: list entries here, enable bits below.
    if (result->structureVariantId == kTxPgnListVariant) {
        if (remaining(message, c) < 3)
            return QVN_ERR_BEM_PAYLOAD_MISMATCH;
        result->totalCount = bem_readU8(message, &c);
        const std::size_t start = bem_readU8(message, &c);
        const std::size_t count = bem_readU8(message, &c);
        // Four bytes an entry: index, priority and a 16-bit rate.
        if (!subListFits(message, c, start, count, 4))
            return QVN_ERR_BEM_PAYLOAD_MISMATCH;
        for (std::size_t k = 0; k < count; ++k) {
            result->pgnIndex[start + k] = bem_readU8(message, &c);
            result->priority[start + k] = bem_readU8(message, &c);
            result->transmitRate[start + k] = bem_readU16(message, &c);
        }
        result->receivedCount = static_cast<std::uint8_t>(result->receivedCount + count);
        return endDecode(message, c);
    }
    if (result->structureVariantId == kTxPgnEnableBitsVariant) {
        if (remaining(message, c) < 1)
            return QVN_ERR_BEM_PAYLOAD_MISMATCH;
        if (!readEnableArray(message, &c, result->dataPage0Enables)
            || !readEnableArray(message, &c, result->dataPage1Enables))
            return QVN_ERR_BEM_PAYLOAD_MISMATCH;
        // Each set bit is one enabled PGN. Two arrays of 32 bytes give at most 512, which fits 16
        // bits and cannot collide with kEnabledPgnCountUnknown.
        unsigned enabled = 0;
        for (std::size_t i = 0; i < kPgnEnableBitBytes; ++i)
            enabled += std::popcount(result->dataPage0Enables[i]) + std::popcount(result->dataPage1Enables[i]);
        result->enabledPgnCount = static_cast<std::uint16_t>(enabled);
        return endDecode(message, c);
    }
    return QVN_ERR_BEM_PAYLOAD_MISMATCH;
}

int bem_decodePgnListId(const ByteZoz* message, PgnListIdResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->listId = bem_readU8(message, &c);
    return endDecode(message, c);
}

int bem_decodePgnListParams(const ByteZoz* message, PgnListParamsResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // Six 16-bit counts and two flag bytes: 14 bytes of payload in this fixed order.
    BemCursor c = 0;
    result->realRxInUse = bem_readU16(message, &c);
    result->realRxMax = bem_readU16(message, &c);
    result->virtualRxInUse = bem_readU16(message, &c);
    result->virtualRxMax = bem_readU16(message, &c);
    result->virtualTxInUse = bem_readU16(message, &c);
    result->virtualTxMax = bem_readU16(message, &c);
    result->listToHardwareSynchronised = bem_readU8(message, &c);
    result->memoryToListSynchronised = bem_readU8(message, &c);
    return endDecode(message, c);
}
