/*
 * Encodes requests for a device's operating mode, port settings and operating time, and decodes
 * the matching answers. Decoding starts with beginDecode, which checks the message and fills the
 * head, and ends with a test that the payload has exactly the expected size. How a failure leaves
 * the record differs: hardware information is stored only after the whole payload has been
 * accepted, while the other decoders may already have written fields. Callers must therefore look
 * at the return code before using a result.
 */
#include "runtime/protocol/codec/MaintenancePayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstddef>

using namespace codec_detail;

// The build stops if a change to the head or to the fields moves these members.
static_assert(offsetof(HardwareInfoResult, head.header) == 20);
static_assert(offsetof(HardwareInfoResult, bootloaderVersion) == 40);
static_assert(offsetof(HardwareInfoResult, modelSubId) == 136);

int bem_encodeSetOperatingMode(ByteZoz* buffer, std::uint16_t mode)
{
    return putRequest(0xA111, buffer, { { mode, 2 } });
}

int bem_encodeSetPortFlags(std::uint16_t messageId, ByteZoz* buffer, const std::uint8_t* flags, std::size_t count)
{
    // The number of flags is known only at run time, so this cannot use putRequest with its fixed
    // list of fields.
    return bem_putMessage(messageId, buffer, flags, count, true);
}

int bem_encodeSetTotalTime(ByteZoz* buffer, std::uint32_t seconds, std::uint32_t passKey)
{
    return putRequest(0xA115, buffer, { { seconds, 4 }, { passKey, 4 } });
}

int bem_encodeGetPortBaudRate(ByteZoz* buffer, std::uint8_t port)
{
    return putRequest(0xA117, buffer, { { port, 1 } });
}

int bem_encodeSetPortBaudRate(
    ByteZoz* buffer, std::uint8_t port, std::uint32_t sessionBaudRate, std::uint32_t storeBaudRate)
{
    // Shares its message id with the get request above; the two differ in payload, one byte there
    // and 1 + 4 + 4 = 9 bytes here.
    return putRequest(0xA117, buffer, { { port, 1 }, { sessionBaudRate, 4 }, { storeBaudRate, 4 } });
}

int bem_decodeHardwareInfo(const ByteZoz* message, HardwareInfoResult* result)
{
    int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // A device error is returned as it is, before the payload is read, and only the head has been
    // filled by then.
    if (result->head.header.errorCode != 0)
        return result->head.header.errorCode;
    BemCursor c = 0;
    // The values go into locals first, so a payload of the wrong size leaves all fields after the
    // head unchanged. The expected size is seven 2-byte values, one of 4 bytes and two more of 2:
    // 22 bytes.
    const std::uint16_t bootVersion = bem_readU16(message, &c);
    const std::uint16_t bootDate = bem_readU16(message, &c);
    const std::uint16_t bootTime = bem_readU16(message, &c);
    const std::uint16_t appVersion = bem_readU16(message, &c);
    const std::uint16_t appDate = bem_readU16(message, &c);
    const std::uint16_t appTime = bem_readU16(message, &c);
    const std::uint16_t hardwareVersion = bem_readU16(message, &c);
    const std::uint32_t operatingSeconds = bem_readU32(message, &c);
    const std::uint16_t subId = bem_readU16(message, &c);
    const std::uint16_t mode = bem_readU16(message, &c);
    rc = endDecode(message, c);
    if (rc != QVN_SUCCESS)
        return rc;
    result->bootloaderVersion = bootVersion;
    dayNumberToDate(bootDate, &result->bootloaderDate);
    dayFractionToTime(bootTime, &result->bootloaderTime);
    result->applicationVersion = appVersion;
    dayNumberToDate(appDate, &result->applicationDate);
    dayFractionToTime(appTime, &result->applicationTime);
    result->hardwareVersion = hardwareVersion;
    secondsToTime(operatingSeconds, &result->totalOperatingTime);
    result->modelSubId = subId;
    result->operatingMode = mode;
    return QVN_SUCCESS;
}

int bem_decodeOperatingMode(const ByteZoz* message, OperatingModeResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->operatingMode = bem_readU16(message, &c);
    return endDecode(message, c);
}

namespace {

// Reads a count byte and then that many flags, so 3 flags need a payload of exactly 4 bytes. The
// mismatchCode applies only to the final size test; a count above the limit gives
// QVN_ERR_BEM_PAYLOAD_MISMATCH for both callers.
int decodeFlagSet(const ByteZoz* message, PortFlagsResult* result, int mismatchCode)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    const std::uint8_t count = bem_readU8(message, &c);
    // Bounds the copy into flags, so it has to stay ahead of bem_readBytes.
    if (count > kBemMaxPortFlags)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->flagCount = count;
    bem_readBytes(message, &c, result->flags, count);
    return endDecode(message, c) == QVN_SUCCESS ? QVN_SUCCESS : mismatchCode;
}

} // namespace

int bem_decodePortPCodes(const ByteZoz* message, PortFlagsResult* result)
{
    // A payload of the wrong size gets the same code here as a message that is no BEM response, so
    // the code alone does not tell the two apart.
    return decodeFlagSet(message, result, QVN_ERR_BEM_NOT_RESPONSE);
}

int bem_decodePortFlags(const ByteZoz* message, PortFlagsResult* result)
{
    return decodeFlagSet(message, result, QVN_ERR_BEM_PAYLOAD_MISMATCH);
}

int bem_decodeTotalTime(const ByteZoz* message, TotalTimeResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // The size is tested up front so that a mismatch also clears valid and seconds. When
    // beginDecode fails, both keep their earlier values.
    if (byteZozBytesPresent(message) != kBemResponseHeaderSize + 4) {
        result->valid = 0;
        result->seconds = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    BemCursor c = 0;
    result->seconds = bem_readU32(message, &c);
    result->valid = 1;
    return endDecode(message, c);
}

int bem_decodePortBaudRate(const ByteZoz* message, PortBaudRateResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->portCount = bem_readU8(message, &c);
    result->port = bem_readU8(message, &c);
    result->hardwareProtocol = bem_readU8(message, &c);
    result->sessionBaudRate = bem_readU32(message, &c);
    result->storeBaudRate = bem_readU32(message, &c);
    // Accepts exactly 11 payload bytes, three single ones and two 4-byte rates; the fields have
    // been overwritten even when this fails.
    return endDecode(message, c);
}
