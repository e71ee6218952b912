/*
 * Translates the test-jig commands between plain values and BEM messages. An encoder lists its
 * fields with their widths in bytes, or passes raw bytes on, and returns the writer's code
 * unchanged. A decoder lets beginDecode check the message and fill the head, then reads the fields
 * in wire order with one cursor. The sample, flag and I2C read decoders also hand the device's
 * error code back as their own result.
 */
#include "runtime/protocol/codec/TestJigPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

using namespace codec_detail;

int bem_encodeGetChannelSetting(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t channelId)
{
    return putRequest(messageId, buffer, { { channelId, 1 } });
}

int bem_encodeSetChannelSetting(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t channelId, std::uint8_t setting)
{
    return putRequest(messageId, buffer, { { channelId, 1 }, { setting, 1 } });
}

int bem_encodeSampleRequest(ByteZoz* buffer, std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount)
{
    return putRequest(0xA162, buffer, { { channelType, 1 }, { channelId, 1 }, { sampleCount, 1 } });
}

int bem_encodeSelection(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t selection)
{
    return putRequest(messageId, buffer, { { selection, 1 } });
}

int bem_encodeI2cWrite(ByteZoz* buffer, const std::uint8_t* bytes, std::size_t count)
{
    // The count byte ahead of the data comes from bem_putMessage, as nothing here writes it.
    return bem_putMessage(0xA179, buffer, bytes, count, true);
}

int bem_encodeI2cRead(ByteZoz* buffer, std::uint8_t count)
{
    return putRequest(0xA17A, buffer, { { count, 1 } });
}

int bem_decodeChannelSetting(const ByteZoz* message, ChannelSettingResult* result)
{
    // A null result is passed on as a null head; the reads below count on beginDecode to fail for
    // it.
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->channelId = bem_readU8(message, &c);
    result->setting = bem_readU8(message, &c);
    return endDecode(message, c);
}

int bem_decodeSampleRequest(const ByteZoz* message, SampleRequestResult* result)
{
    // Emptied before anything can fail, so a reused record cannot keep the length of an earlier
    // structure.
    if (result != nullptr)
        result->structureLength = 0;
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // A device error ends the decode before the channel fields are touched.
    if (result->head.header.errorCode != 0)
        return result->head.header.errorCode;
    BemCursor c = 0;
    result->channelType = bem_readU8(message, &c);
    result->channelId = bem_readU8(message, &c);
    result->sampleCount = bem_readU8(message, &c);
    // The structure carries no length of its own: it is whatever follows the three field bytes, so
    // a 10-byte payload leaves 7.
    const std::size_t left = remaining(message, c);
    if (c == kBemCursorInvalid || left < 4) {
        result->head.header.errorCode = QVN_ERR_BEM_PAYLOAD_MISMATCH;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    if (left > sizeof result->structure) // more than a store length can announce
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    bem_readBytes(message, &c, result->structure, left);
    result->structureLength = static_cast<std::uint32_t>(left);
    return endDecode(message, c);
}

int bem_decodeFlag(const ByteZoz* message, FlagResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // The length is checked before the read, so the single flag byte is known to be there.
    if (byteZozBytesPresent(message) != kBemResponseHeaderSize + 1) {
        result->flag = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    BemCursor c = 0;
    // Any non-zero byte counts as set: 0x80 gives 1.
    result->flag = bem_readU8(message, &c) != 0 ? 1 : 0;
    return result->head.header.errorCode;
}

int bem_decodeI2cRead(const ByteZoz* message, ByteArrayResult* result)
{
    const int rc = bem_decodeByteArray(message, result);
    // A failed decode outranks the device's error code.
    return rc != QVN_SUCCESS ? rc : result->head.header.errorCode;
}
