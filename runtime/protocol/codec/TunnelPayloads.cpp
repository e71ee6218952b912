/*
 * Writes the echo, JSON-RPC and key-value requests and decodes the byte-array and key-value
 * answers. The two tunnel encoders differ in message id and source but share one length check, and
 * a get is written as a set without a value. On the way back, each size byte is compared with its
 * array before anything is copied by it.
 */
#include "runtime/protocol/codec/TunnelPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

using namespace codec_detail;

namespace {

// Exactly 222 bytes still pass; 223 are refused before bem_putMessage is reached.
int encodeTunnel(std::uint16_t messageId, ByteZoz* buffer, const void* bytes, std::size_t count)
{
    if (count > kBemMaxTunnelRequest)
        return refuse(buffer, QVN_ERR_BEM_ECHO_TOO_LONG);
    return bem_putMessage(messageId, buffer, bytes, count, true);
}

} // namespace

int bem_encodeEcho(ByteZoz* buffer, const ByteZoz* bytes)
{
    return encodeTunnel(0xA118, buffer, bytes ? bytes->data : nullptr, byteZozBytesPresent(bytes));
}

int bem_encodeJsonRpc(ByteZoz* buffer, const char* text, std::size_t length)
{
    return encodeTunnel(0xA119, buffer, text, length);
}

int bem_encodeGetKeyValue(
    ByteZoz* buffer, std::uint32_t structureVariantId, const std::uint8_t* key, std::size_t keySize)
{
    return bem_encodeSetKeyValue(buffer, structureVariantId, key, keySize, nullptr, 0);
}

int bem_encodeSetKeyValue(ByteZoz* buffer, std::uint32_t structureVariantId, const std::uint8_t* key,
    std::size_t keySize, const std::uint8_t* value, std::size_t valueSize)
{
    if (keySize > kBemMaxKeySize || valueSize > kBemMaxValueSize)
        return refuse(buffer, QVN_ERR_BEM_PAYLOAD_TOO_LONG);
    // The value's size byte exists only together with a value. A key of 10 and a value of 20 bytes
    // give 10 + 21 = 31 bytes after the five fixed ones; without the value it is 10.
    const std::size_t valuePart = valueSize > 0 ? 1 + valueSize : 0;
    // The length of the tail is announced before the tail is written, so it must equal what the
    // calls below append.
    int rc = putRequest(0xA11A, buffer, { { structureVariantId, 4 }, { keySize, 1 } }, keySize + valuePart);
    if (rc == QVN_SUCCESS)
        rc = putTail(buffer, key, keySize);
    if (rc == QVN_SUCCESS && valueSize > 0) {
        rc = putLE(buffer, valueSize, 1);
        rc = rc == QVN_SUCCESS ? putTail(buffer, value, valueSize) : refuse(buffer, rc);
    }
    return rc;
}

int bem_decodeByteArray(const ByteZoz* message, ByteArrayResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    const std::uint8_t count = bem_readU8(message, &c);
    // Keeps the copy inside the 223-byte array.
    if (count > kBemMaxByteArray)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    bem_readBytes(message, &c, result->bytes, count);
    // When the message holds fewer bytes than the count announces, the cursor turns invalid and
    // the record reports no bytes instead of a partial array.
    result->byteCount = c == kBemCursorInvalid ? 0 : count;
    return endDecode(message, c);
}

int bem_decodeKeyValue(const ByteZoz* message, KeyValueResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    if (result->head.header.errorCode != 0)
        return result->head.header.errorCode;
    BemCursor c = 0;
    const std::uint32_t variant = bem_readU32(message, &c);
    // The cursor is tested first because a variant from a failed read means nothing. The record
    // receives the variant only once it is in range.
    if (c == kBemCursorInvalid || variant < kKeyValueFirstVariant || variant > kKeyValueLastVariant)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->structureVariantId = variant;
    result->keySize = bem_readU8(message, &c);
    // Zeroed so that a caller who copies by keySize, even after an error, stays inside the 25-byte
    // key.
    if (result->keySize > kBemMaxKeySize) {
        result->keySize = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    bem_readBytes(message, &c, result->key, result->keySize);
    result->valueSize = bem_readU8(message, &c);
    // The key decoded above stays in the record; only the value is dropped.
    if (result->valueSize > kBemMaxValueSize) {
        result->valueSize = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    bem_readBytes(message, &c, result->value, result->valueSize);
    // Whatever endDecode reports, the caller sees a single code for it.
    return endDecode(message, c) == QVN_SUCCESS ? QVN_SUCCESS : QVN_ERR_BEM_NOT_RESPONSE;
}
