/*
 * Appends text, hexadecimal, binary and time forms to a byte buffer, and creates or copies such
 * buffers. The appending functions first check for storage and then write at the used length,
 * which grows as they go. Some check the room for the whole item beforehand, while the
 * character-by-character ones stop at the first failure and keep what was written. The allocating
 * functions overwrite the buffer's fields without freeing an earlier block, so the caller must
 * have released it.
 */
#include "runtime/protocol/codec/ByteZozOps.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstdlib>
#include <cstring>

namespace {

bool hasStorage(const ByteZoz* buffer)
{
    return buffer != nullptr && buffer->capacity != 0 && buffer->data != nullptr;
}

// A length at or past the capacity gives 0; a plain unsigned subtraction would wrap to a huge
// room.
std::uint64_t freeRoom(const ByteZoz* buffer)
{
    return buffer->length < buffer->capacity ? buffer->capacity - buffer->length : 0;
}

} // namespace

int byteZozAppendHex(ByteZoz* buffer, const void* bytes, std::size_t count)
{
    if (count == 0)
        return QVN_SUCCESS;
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // Halving the room instead of doubling count cannot overflow. With 5 bytes free, 5 / 2 = 2, so
    // two input bytes fit and three are refused.
    if (freeRoom(buffer) / 2 < count)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        buffer->data[buffer->length++] = static_cast<std::uint8_t>(nibbleToHexChar(in[i] >> 4));
        buffer->data[buffer->length++] = static_cast<std::uint8_t>(nibbleToHexChar(in[i] & 0x0F));
    }
    return QVN_SUCCESS;
}

int byteZozAppendText(ByteZoz* buffer, const char* text)
{
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // A null text counts as an empty one and succeeds, provided the buffer has storage.
    for (; text != nullptr && *text != '\0'; ++text) {
        const int rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(*text));
        if (rc != QVN_SUCCESS)
            return rc;
    }
    return QVN_SUCCESS;
}

int byteZozAppendHexDigits(ByteZoz* buffer, std::uint32_t value, unsigned digits)
{
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    for (unsigned i = digits; i-- > 0;) {
        // Shifting a 32-bit value by 32 or more is undefined, so positions from 8 up are given as
        // 0 without a shift. For value 0x1A2B and 3 digits, i runs 2, 1, 0 and writes "A2B".
        const unsigned nibble = i < 8 ? (value >> (4 * i)) & 0x0F : 0;
        const int rc
            = byteZozPutChar(buffer, static_cast<std::uint8_t>(nibbleToHexChar(static_cast<std::uint8_t>(nibble))));
        if (rc != QVN_SUCCESS)
            return rc;
    }
    return QVN_SUCCESS;
}

int byteZozPutU16(ByteZoz* buffer, std::uint16_t value)
{
    return codec_detail::putLE(buffer, value, 2);
}

int byteZozPutU32(ByteZoz* buffer, std::uint32_t value)
{
    return codec_detail::putLE(buffer, value, 4);
}

int byteZozPutByte(void* context, std::uint8_t byte)
{
    auto* buffer = static_cast<ByteZoz*>(context);
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    return byteZozPutChar(buffer, byte);
}

std::uint32_t byteZozStampNow(ByteZoz* buffer)
{
    const std::uint32_t now = QCCompLib::getSystemTicks();
    if (buffer != nullptr)
        buffer->stamp = now;
    return now;
}

int byteZozClone(ByteZoz* destination, const ByteZoz* source)
{
    if (destination == nullptr || source == nullptr)
        return QVN_ERR_NO_OBJECT;
    const std::size_t n = byteZozBytesPresent(source);
    std::uint8_t* block = nullptr;
    if (n > 0) {
        block = static_cast<std::uint8_t*>(std::malloc(n));
        if (block == nullptr)
            return QVN_ERR_BUFFER_NONE_OR_FULL;
        std::memcpy(block, source->data, n);
    }
    // The destination is changed only once the allocation has succeeded, so a failure leaves it as
    // it was. An empty source gives a null block with capacity 0, which hasStorage then rejects
    // for appending.
    destination->data = block;
    destination->length = n;
    destination->capacity = n;
    destination->stamp = source->stamp;
    return QVN_SUCCESS;
}

int byteZozAllocFilled(ByteZoz* buffer, std::uint8_t fill, std::size_t size)
{
    if (buffer == nullptr)
        return QVN_ERR_NO_OBJECT;
    *buffer = ByteZoz { 0, 0, 0, nullptr };
    // The buffer is already empty at this point, so a size of 0 and a failed allocation both leave
    // it without storage.
    if (size == 0)
        return QVN_SUCCESS;
    auto* block = static_cast<std::uint8_t*>(std::malloc(size));
    if (block == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    std::memset(block, fill, size);
    *buffer = ByteZoz { size, size, 0, block };
    return QVN_SUCCESS;
}

int byteZozPutAt(ByteZoz* buffer, std::uint32_t* index, std::uint8_t byte)
{
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    if (index == nullptr)
        return QVN_ERR_NO_OBJECT;
    // The limit is the used length, not the capacity: this call replaces existing bytes and never
    // extends the buffer.
    if (*index >= byteZozBytesPresent(buffer))
        return QVN_ERR_BUFFER_INDEX;
    buffer->data[(*index)++] = byte;
    return QVN_SUCCESS;
}

int byteZozAppendTime(ByteZoz* buffer, std::uint32_t milliseconds, bool withColons)
{
    if (!hasStorage(buffer))
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    struct Part {
        std::uint32_t value;
        int digits;
        char separatorAfter;
    };
    const char colon = withColons ? ':' : '\0';
    // Minutes and seconds are reduced modulo 60 here, but hours are left to the two-digit limit of
    // the decimal writer. 3723004 ms splits into 1, 2, 3 and 4 and prints as 01:02:03.004 with
    // colons. A '\0' separator means that none is written.
    const Part parts[] = {
        { milliseconds / 3600000, 2, colon },
        { milliseconds / 60000 % 60, 2, colon },
        { milliseconds / 1000 % 60, 2, '.' },
        { milliseconds % 1000, 3, '\0' },
    };
    for (const Part& part : parts) {
        int rc = byteZozWriteDecimal(buffer, part.value, part.digits, nullptr);
        if (rc == QVN_SUCCESS && part.separatorAfter != '\0')
            rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(part.separatorAfter));
        if (rc != QVN_SUCCESS)
            return rc;
    }
    return QVN_SUCCESS;
}
