/*
 * Builds BST and BEM requests in a caller's buffer and takes responses apart through a cursor that
 * stays failed after its first miss. An encoder writes the header first, with the payload length
 * already in it, so the bytes appended afterwards must match that count. A decoder runs
 * beginDecode, reads its fields in wire order through one cursor and finishes with endDecode. The
 * fixed-width readers return 0 on a miss instead of an error code, so the values count only once
 * endDecode has succeeded. The only state between calls is the caller's buffer, result and cursor.
 */
#include "runtime/protocol/codec/BemMessage.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstring>

namespace codec_detail {

namespace {
// The base is where the payload starts, 14 for the bem_read functions. With 18 bytes present,
// cursor 2 and width 2 just fit (14 + 2 + 2 = 18), while cursor 3 does not.
bool fieldPresent(const ByteZoz* message, const BemCursor* cursor, std::size_t base, std::size_t width)
{
    if (*cursor == kBemCursorInvalid)
        return false;
    // 64-bit sums: a cursor near 2^32 must not wrap into range.
    return std::uint64_t { base } + *cursor + width <= byteZozBytesPresent(message);
}
} // namespace

std::uint64_t readField(const ByteZoz* message, BemCursor* cursor, std::size_t base, unsigned width)
{
    if (!fieldPresent(message, cursor, base, width)) {
        *cursor = kBemCursorInvalid;
        return 0;
    }
    const std::uint64_t value = byteZozFieldLE(message, base + *cursor, width);
    *cursor += width;
    return value;
}

// Unlike readField it reports the miss directly. On a miss the destination is left untouched.
bool readRaw(const ByteZoz* message, BemCursor* cursor, std::size_t base, void* destination, std::size_t count)
{
    if (!fieldPresent(message, cursor, base, count)) {
        *cursor = kBemCursorInvalid;
        return false;
    }
    // With a count of 0 the destination is not touched, so it may be null.
    if (count > 0)
        std::memcpy(destination, message->data + base + *cursor, count);
    *cursor += static_cast<BemCursor>(count);
    return true;
}

// Success here means only that the header was decoded. An error the device reported is in
// result->header.errorCode, and the caller has to look there.
int beginDecode(const ByteZoz* message, BemResult* result)
{
    if (message == nullptr || result == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (!bem_isResponse(message))
        return QVN_ERR_BEM_NOT_RESPONSE;
    return bem_decodeResponseHeader(message, &result->header);
}

// Demands that the reads consumed exactly the bytes present after the header: an 18-byte message
// needs a cursor of 4. It measures the bytes present, not the store length, so bytes beyond the
// announced ones also count as a mismatch.
int endDecode(const ByteZoz* message, BemCursor cursor)
{
    const std::size_t present = byteZozBytesPresent(message);
    if (cursor == kBemCursorInvalid || present < kBemResponseHeaderSize)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    return cursor == present - kBemResponseHeaderSize ? QVN_SUCCESS : QVN_ERR_BEM_PAYLOAD_MISMATCH;
}

std::size_t remaining(const ByteZoz* message, BemCursor cursor)
{
    const std::size_t present = byteZozBytesPresent(message);
    if (cursor == kBemCursorInvalid || std::uint64_t { cursor } + kBemResponseHeaderSize >= present)
        return 0;
    return present - kBemResponseHeaderSize - cursor;
}

// Writes the whole field or nothing. The length is compared with the capacity before the
// subtraction, because an unsigned difference would otherwise wrap and look like plenty of room.
int putLE(ByteZoz* buffer, std::uint64_t value, unsigned width)
{
    if (buffer == nullptr || buffer->capacity == 0 || buffer->data == nullptr || buffer->length > buffer->capacity
        || buffer->capacity - buffer->length < width)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // Low byte first: 0x1234 with width 2 goes out as 34 12.
    for (unsigned i = 0; i < width; ++i)
        buffer->data[buffer->length++] = static_cast<std::uint8_t>(value >> (8 * i));
    return QVN_SUCCESS;
}

// Sums the field widths before writing, since the store length precedes the fields. The
// extraPayload bytes are announced but not written here, so the caller must append exactly that
// many, usually with putTail. Any failure empties the buffer, so no partial request is left in it.
int putRequest(
    std::uint16_t messageId, ByteZoz* buffer, std::initializer_list<WireField> fields, std::size_t extraPayload)
{
    std::size_t payload = extraPayload;
    for (const WireField& field : fields)
        payload += field.width;
    int rc = bem_putHeader(messageId, buffer, payload);
    for (const WireField& field : fields) {
        if (rc != QVN_SUCCESS)
            break;
        rc = putLE(buffer, field.value, field.width);
    }
    return rc == QVN_SUCCESS ? rc : refuse(buffer, rc);
}

int putTail(ByteZoz* buffer, const void* bytes, std::size_t count)
{
    if (count == 0)
        return QVN_SUCCESS;
    if (bytes == nullptr)
        return refuse(buffer, QVN_ERR_NO_OBJECT);
    const int rc = byteZozWrite(buffer, bytes, count);
    return rc == QVN_SUCCESS ? rc : refuse(buffer, rc);
}

// Hands the code back so that callers can empty the buffer and return the error in one expression.
int refuse(ByteZoz* buffer, int code)
{
    if (buffer != nullptr) {
        buffer->length = 0;
        buffer->stamp = 0;
    }
    return code;
}

} // namespace codec_detail

using namespace codec_detail;

namespace {

bool isResponseBstId(std::uint8_t bstId)
{
    switch (bstId) {
    case 0xA0:
    case 0xA2:
    case 0xA3:
    case 0xA5:
    case 0xA7:
    case 0xA9:
        return true;
    default:
        return false;
    }
}

// The length tests every response shares: the header is there and so is every byte the store
// length announces.
bool hasResponseLengths(const ByteZoz* message)
{
    const std::size_t present = byteZozBytesPresent(message);
    // The first test must come first, as it ensures that data[1] exists. The 2 stands for the BST
    // id and the length byte, which the store length does not count: a store length of 16 needs 18
    // bytes.
    return present >= kBemResponseHeaderSize && present >= std::size_t { message->data[1] } + 2;
}

void rewind(ByteZoz* buffer)
{
    buffer->length = 0;
    buffer->stamp = 0;
}

} // namespace

// Message id 0xA801 with a 4-byte payload gives A8 05 01: the store length counts the BEM id too.
// The payload limit keeps that sum at 224 or less, so the cast to one byte loses nothing.
int bem_putHeader(std::uint16_t messageId, ByteZoz* buffer, std::size_t payloadLength)
{
    if (buffer == nullptr)
        return QVN_ERR_NO_OBJECT;
    rewind(buffer);
    if (payloadLength > kBemMaxRequestPayload)
        return QVN_ERR_BEM_PAYLOAD_TOO_LONG;
    const auto bemId = static_cast<std::uint8_t>(messageId & 0xFF);
    int rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(messageId >> 8));
    if (rc != QVN_SUCCESS)
        return rc;
    // A plain BST message has a two-byte header, and its store length is the payload length alone.
    if (bemId == kBemNoBemId)
        return byteZozPutChar(buffer, static_cast<std::uint8_t>(payloadLength));
    rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(payloadLength + 1));
    if (rc != QVN_SUCCESS)
        return rc;
    return byteZozPutChar(buffer, bemId);
}

int bem_putMessage(std::uint16_t messageId, ByteZoz* buffer, const void* bytes, std::size_t count, bool withCountByte)
{
    if (count > kBemMaxRequestPayload) {
        // Checked before the sum below so that no count can wrap it into range.
        if (buffer != nullptr)
            rewind(buffer);
        return buffer == nullptr ? QVN_ERR_NO_OBJECT : QVN_ERR_BEM_PAYLOAD_TOO_LONG;
    }
    // The count byte uses up payload room: 223 bytes pass without it, but with it they make 224
    // and bem_putHeader refuses them.
    int rc = bem_putHeader(messageId, buffer, count + (withCountByte ? 1 : 0));
    if (rc != QVN_SUCCESS)
        return rc;
    if (withCountByte) {
        rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(count));
        if (rc != QVN_SUCCESS)
            return rc;
    }
    if (count > 0 && bytes == nullptr)
        return QVN_ERR_NO_OBJECT;
    return byteZozWrite(buffer, bytes, count);
}

int bem_putFullHeader(std::uint16_t messageId, ByteZoz* buffer, const BemHostHeader* header, std::size_t payloadLength)
{
    if (header == nullptr)
        return QVN_ERR_NO_OBJECT;
    // The 11 header bytes after the BEM id count as payload of the plain request header.
    if (payloadLength > kBemMaxRequestPayload) {
        if (buffer != nullptr)
            rewind(buffer);
        return buffer == nullptr ? QVN_ERR_NO_OBJECT : QVN_ERR_BEM_PAYLOAD_TOO_LONG;
    }
    // The 11 are sequence 1, model id 2, serial id 4 and error code 4. They leave room for at most
    // 212 payload bytes (223 - 11), a limit that bem_putHeader enforces. The writes below must
    // keep this order and these widths.
    int rc = bem_putHeader(messageId, buffer, payloadLength + 11);
    if (rc == QVN_SUCCESS)
        rc = putLE(buffer, header->sequence, 1);
    if (rc == QVN_SUCCESS)
        rc = putLE(buffer, header->modelId, 2);
    if (rc == QVN_SUCCESS)
        rc = putLE(buffer, header->serialId, 4);
    if (rc == QVN_SUCCESS)
        rc = putLE(buffer, static_cast<std::uint32_t>(header->errorCode), 4);
    return rc;
}

bool bem_isResponse(const ByteZoz* message)
{
    return hasResponseLengths(message) && isResponseBstId(message->data[0]);
}

bool bem_isBootCodecResponse(const ByteZoz* message)
{
    return hasResponseLengths(message) && message->data[0] == 0xA7;
}

// Tests only the size, not the BST id; beginDecode calls bem_isResponse first for that.
int bem_decodeResponseHeader(const ByteZoz* message, BemHeader* header)
{
    if (message == nullptr || header == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (byteZozBytesPresent(message) < kBemResponseHeaderSize)
        return QVN_ERR_BEM_RESPONSE_SHORT;
    const std::uint8_t* b = message->data;
    // Skips b[1], the store length: BST id 0xA7 and BEM id 0x01 give 0xA701.
    header->messageId = std::uint32_t { b[0] } << 8 | b[2];
    header->sequence = b[3];
    header->modelId = std::uint32_t { b[4] } | std::uint32_t { b[5] } << 8;
    header->serialId = std::uint32_t { b[6] } | std::uint32_t { b[7] } << 8 | std::uint32_t { b[8] } << 16
        | std::uint32_t { b[9] } << 24;
    // Assembled as unsigned so that a high byte of 0x80 or more is not shifted into a sign bit;
    // the cast then restores negative codes.
    header->errorCode = static_cast<std::int32_t>(std::uint32_t { b[10] } | std::uint32_t { b[11] } << 8
        | std::uint32_t { b[12] } << 16 | std::uint32_t { b[13] } << 24);
    return QVN_SUCCESS;
}

std::uint8_t bem_payloadLength(const ByteZoz* message)
{
    const std::size_t present = byteZozBytesPresent(message);
    if (present < kBemResponseHeaderSize)
        return 0;
    const std::uint8_t storeLength = message->data[1];
    // Must precede the subtraction, which would wrap for a store length under 12.
    if (storeLength < kBemResponseHeaderSize - 2)
        return 0;
    const std::size_t announced = storeLength - (kBemResponseHeaderSize - 2);
    const std::size_t available = present - kBemResponseHeaderSize;
    // The smaller count wins: a store length of 56 announces 44 bytes, but with 54 bytes present
    // only 40 are there, and 40 is returned.
    return static_cast<std::uint8_t>(announced < available ? announced : available);
}

// A non-zero result can come from the local checks or from the device. Payload bytes, if there are
// some, are not looked at.
int bem_decodeHeaderOnly(const ByteZoz* message, BemResult* result)
{
    const int rc = beginDecode(message, result);
    return rc != QVN_SUCCESS ? rc : result->header.errorCode;
}

std::uint8_t bem_readU8(const ByteZoz* message, BemCursor* cursor)
{
    return static_cast<std::uint8_t>(readField(message, cursor, kBemResponseHeaderSize, 1));
}

std::uint16_t bem_readU16(const ByteZoz* message, BemCursor* cursor)
{
    return static_cast<std::uint16_t>(readField(message, cursor, kBemResponseHeaderSize, 2));
}

std::uint32_t bem_readU24(const ByteZoz* message, BemCursor* cursor)
{
    return static_cast<std::uint32_t>(readField(message, cursor, kBemResponseHeaderSize, 3));
}

std::uint32_t bem_readU32(const ByteZoz* message, BemCursor* cursor)
{
    return static_cast<std::uint32_t>(readField(message, cursor, kBemResponseHeaderSize, 4));
}

std::uint64_t bem_readU64(const ByteZoz* message, BemCursor* cursor)
{
    return readField(message, cursor, kBemResponseHeaderSize, 8);
}

// The result of readRaw is dropped, so a miss shows only in the invalid cursor and later in
// endDecode.
void bem_readBytes(const ByteZoz* message, BemCursor* cursor, void* destination, std::size_t count)
{
    readRaw(message, cursor, kBemResponseHeaderSize, destination, count);
}

// The message is checked before the destination, so a short message invalidates the cursor even
// when the destination has no room either.
int bem_appendBytes(const ByteZoz* message, BemCursor* cursor, std::size_t count, ByteZoz* destination)
{
    if (destination == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (*cursor == kBemCursorInvalid || remaining(message, *cursor) < count) {
        *cursor = kBemCursorInvalid;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    if (count == 0)
        return QVN_SUCCESS;
    if (destination->capacity == 0 || destination->data == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    if (destination->capacity - destination->length < count)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    // The cursor moves only after a successful write, so after a failed one the caller can retry
    // from the same place.
    const int rc = byteZozWrite(destination, message->data + kBemResponseHeaderSize + *cursor, count);
    if (rc == QVN_SUCCESS)
        *cursor += static_cast<BemCursor>(count);
    return rc;
}

// Does not advance the cursor. Exactly at the end of the message it also returns null and
// invalidates, so calling it after the last field makes a following endDecode fail.
const std::uint8_t* bem_payloadAt(const ByteZoz* message, BemCursor* cursor)
{
    if (*cursor == kBemCursorInvalid
        || std::uint64_t { *cursor } + kBemResponseHeaderSize >= byteZozBytesPresent(message)) {
        *cursor = kBemCursorInvalid;
        return nullptr;
    }
    return message->data + kBemResponseHeaderSize + *cursor;
}
