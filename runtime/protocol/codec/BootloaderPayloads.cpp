/*
 * Encodes the bootloader's connect, erase, write, read and CRC requests and decodes their answers
 * into result records. Requests go through putRequest, with the data block of a write added by
 * putTail. Decoders read fields in wire order between beginDecode and endDecode, so a payload that
 * is too short or too long is refused at the end, after the record has been partly filled. Connect
 * is the involved one, because its structure id and payload length together choose the layout.
 */
#include "runtime/protocol/codec/BootloaderPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstring>

using namespace codec_detail;

// The head takes 40 bytes (12 + 4 + 4 + 20), and alignment after the one-byte fullResponse puts
// structureId at 44. A change that shifts one of these fields stops the build.
static_assert(offsetof(BootConnectResult, fullResponse) == 40);
static_assert(offsetof(BootConnectResult, structureId) == 44);
static_assert(offsetof(BootConnectResult, macAddress) == 120);
static_assert(offsetof(BootConnectResult, mainApplication) == 128);
static_assert(offsetof(BootConnectResult, mainStructureId) == 132);
static_assert(offsetof(BootConnectResult, modelId) == 176);

namespace {

// These are the values on the wire; the 4 and 5 in the names are not.
constexpr std::uint32_t kBootStructureV4 = 1;
constexpr std::uint32_t kBootStructureV5 = 4;
constexpr std::uint32_t kMainApplicationStructure = 2;
// These are sums of the field widths read in bem_decodeBootConnect: 44 without the MAC address, 8
// more with it, and 18 for the main application block. Changing a read there means changing its
// sum here.
constexpr std::size_t kBootPartWithoutMac = 44;
constexpr std::size_t kBootPartWithMac = 52;
constexpr std::size_t kMainApplicationPart = 18;

} // namespace

int Bootloader::setData(const void* bytes, std::uint32_t count)
{
    if (count > kBootMaxBlock)
        return QVN_ERR_BEM_BLOCK_TOO_LONG;
    if (count > 0 && bytes == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (count > 0)
        std::memcpy(data, bytes, count);
    // Set last, so a refused call leaves both the old data and the old size in place.
    size = count;
    return QVN_SUCCESS;
}

int bem_encodeBootConnect(ByteZoz* buffer, std::uint8_t fullAcknowledge)
{
    return putRequest(0xA600, buffer, { { fullAcknowledge, 1 } });
}

int bem_encodeBootErasePage(ByteZoz* buffer, std::uint32_t pageAddress)
{
    return putRequest(0xA801, buffer, { { pageAddress, 4 } });
}

int bem_encodeBootWrite(
    std::uint16_t messageId, ByteZoz* buffer, std::uint32_t address, const std::uint8_t* data, std::uint32_t size)
{
    if (size > kBootMaxBlock)
        return refuse(buffer, QVN_ERR_BEM_BLOCK_TOO_LONG);
    // The size argument at the end announces the data block that putTail appends. A full block
    // makes a payload of 4 + 1 + 128 = 133 bytes, and the 128 limit also lets the size fit its
    // one-byte field.
    const int rc = putRequest(messageId, buffer, { { address, 4 }, { size, 1 } }, size);
    return rc == QVN_SUCCESS ? putTail(buffer, data, size) : rc;
}

int bem_encodeBootEraseSection(ByteZoz* buffer, std::uint32_t startAddress, std::uint32_t lastAddress)
{
    return putRequest(0xA803, buffer, { { startAddress, 4 }, { lastAddress, 4 } });
}

int bem_encodeBootRead(std::uint16_t messageId, ByteZoz* buffer, std::uint32_t address, std::uint32_t size)
{
    if (size > kBootMaxBlock)
        return refuse(buffer, QVN_ERR_BEM_BLOCK_TOO_LONG);
    return putRequest(messageId, buffer, { { address, 4 }, { size, 1 } });
}

int bem_encodeBootCrc(ByteZoz* buffer, std::uint32_t address, std::uint32_t size)
{
    return putRequest(0xA805, buffer, { { address, 4 }, { size, 4 } });
}

// An error reported by the device is not returned here; it stays in head.header.errorCode.
int bem_decodeBootConnect(const ByteZoz* message, BootConnectResult* result)
{
    if (result != nullptr)
        std::memset(result, 0, sizeof *result);
    int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    const std::size_t payload = bem_payloadLength(message);
    BemCursor c = 0;
    if (payload == 0)
        return endDecode(message, c);

    // A payload of 1 to 3 bytes reads as structure id 0 and so ends as QVN_ERR_BEM_BAD_ID.
    result->structureId = bem_readU32(message, &c);
    std::size_t minimum = 0;
    if (result->structureId == kBootStructureV4) {
        minimum = kBootPartWithoutMac;
    } else if (result->structureId == kBootStructureV5) {
        // For this structure only the length tells whether a MAC address was sent: 52 or 70 with
        // it, 44 or 62 without. Another length leaves the minimum at 0, passes the test below, is
        // read as the layout without MAC and is left for endDecode to judge.
        if (payload == kBootPartWithMac || payload == kBootPartWithMac + kMainApplicationPart)
            minimum = kBootPartWithMac;
        else if (payload == kBootPartWithoutMac || payload == kBootPartWithoutMac + kMainApplicationPart)
            minimum = kBootPartWithoutMac;
    } else {
        return QVN_ERR_BEM_BAD_ID;
    }
    if (payload < minimum)
        return QVN_ERR_BEM_NOT_RESPONSE;
    // Set before the remaining fields are read, so it stays 1 when a later check fails. The return
    // code decides whether the record is complete.
    result->fullResponse = 1;

    result->serialId = bem_readU32(message, &c);
    result->hardwareId = bem_readU32(message, &c);
    result->bootloaderCrcId = bem_readU32(message, &c);
    result->bootloaderVersion = bem_readU16(message, &c);
    // Date and time are kept raw and converted after the reads, which must follow the wire order.
    const std::uint16_t date = bem_readU16(message, &c);
    const std::uint16_t time = bem_readU16(message, &c);
    // Sent in units of 256 bytes: 64 on the wire means 16384.
    result->bootloaderSize = std::uint32_t { bem_readU16(message, &c) } * 256;
    result->codecIdDeviceToHost = bem_readU8(message, &c);
    result->codecIdHostToDevice = bem_readU8(message, &c);
    result->architectureId = bem_readU8(message, &c);
    result->blockCapacity = bem_readU8(message, &c);
    dayNumberToDate(date, &result->bootloaderDate);
    dayFractionToTime(time, &result->bootloaderTime);
    // The MAC address sits between the block capacity and the flash size, so a wrong choice here
    // would shift both fields that follow.
    if (result->structureId == kBootStructureV5 && minimum == kBootPartWithMac)
        bem_readBytes(message, &c, result->macAddress, sizeof result->macAddress);
    else
        std::memset(result->macAddress, 0xFF, sizeof result->macAddress);
    result->flashSize = bem_readU32(message, &c);
    bem_readBytes(message, &c, result->uniqueId, sizeof result->uniqueId);

    // The cursor test keeps a payload that ran out early from reading its missing block's
    // structure id as 0 and reporting a wrong structure instead of a short payload.
    if (c != kBemCursorInvalid && payload == minimum + kMainApplicationPart) {
        result->mainStructureId = bem_readU32(message, &c);
        // The unexpected id stays in mainStructureId for the caller to see, while mainApplication
        // stays 0.
        if (result->mainStructureId != kMainApplicationStructure)
            return QVN_ERR_BOOT_MAIN_APP_STRUCTURE;
        result->mainApplication = 1;
        result->mainCrcId = bem_readU32(message, &c);
        result->mainVersion = bem_readU16(message, &c);
        const std::uint16_t mainDate = bem_readU16(message, &c);
        const std::uint16_t mainTime = bem_readU16(message, &c);
        result->modelId = bem_readU16(message, &c);
        result->modelSubId = bem_readU16(message, &c);
        dayNumberToDate(mainDate, &result->mainDate);
        dayFractionToTime(mainTime, &result->mainTime);
    }
    return endDecode(message, c);
}

// The record is not cleared first: if beginDecode fails, startAddress and size keep their old
// values. An answer without payload gives a mismatch, even when the device's own error code is in
// the head.
int bem_decodeBootErase(const ByteZoz* message, BootEraseResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->startAddress = bem_readU32(message, &c);
    result->size = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeBootTriple(const ByteZoz* message, BootTripleResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    for (std::uint32_t& value : result->values)
        value = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeBootRead(const ByteZoz* message, BootReadResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->address = bem_readU32(message, &c);
    const std::uint8_t size = bem_readU8(message, &c);
    // Must come before the copy, as result->data holds only 128 bytes while the size byte can say
    // 255. If the size byte itself is missing, size reads as 0 and endDecode reports the mismatch.
    if (size > kBootMaxBlock)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->size = size;
    bem_readBytes(message, &c, result->data, size);
    return endDecode(message, c);
}

// Expects exactly 5 payload bytes, a 4-byte address and a one-byte size.
int bem_decodeBootWrite(const ByteZoz* message, BootWriteResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->address = bem_readU32(message, &c);
    result->size = bem_readU8(message, &c);
    return endDecode(message, c);
}
