/*
 * Appends bytes, digits, strings and formatted text to a caller-held record by moving its length
 * through a block of fixed capacity. An initialiser must run first, since it sets every field
 * without looking at the old ones; the writers then append at length within what freeRoom reports.
 * Capacity 0 stands for no block throughout. Nothing here locks, so threads sharing a buffer must
 * take turns.
 */
#include "common/support/ByteZoz.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/DecimalDigits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A length at or beyond capacity gives 0, so the unsigned subtraction cannot wrap into a huge
// room.
std::uint64_t freeRoom(const ByteZoz* buffer)
{
    return buffer->length >= buffer->capacity ? 0 : buffer->capacity - buffer->length;
}

// Overwrites the data pointer without freeing it; a block the buffer already owns must go through
// byteZozFree first.
void setEmpty(ByteZoz* buffer, std::uint8_t* data, std::uint64_t capacity)
{
    buffer->length = 0;
    buffer->capacity = capacity;
    buffer->stamp = 0;
    buffer->data = data;
}

} // namespace

void byteZozInitView(ByteZoz* buffer, const void* data, std::uint64_t n)
{
    // Read-only by contract; the record has one pointer type for both uses.
    setEmpty(buffer, static_cast<std::uint8_t*>(const_cast<void*>(data)), n);
    buffer->length = n;
}

int byteZozInitCopy(ByteZoz* buffer, const void* bytes, std::uint64_t n)
{
    const int rc = byteZozAlloc(buffer, n);
    // For n = 0 the buffer stays without a block and bytes is not read.
    if (rc != 0 || n == 0)
        return rc;
    std::memcpy(buffer->data, bytes, n);
    buffer->length = n;
    return 0;
}

void byteZozInitExternal(ByteZoz* buffer, void* memory, std::uint64_t capacity)
{
    setEmpty(buffer, static_cast<std::uint8_t*>(memory), capacity);
}

int byteZozAlloc(ByteZoz* buffer, std::uint64_t capacity)
{
    setEmpty(buffer, nullptr, 0);
    if (capacity == 0)
        return 0;
    auto* block = static_cast<std::uint8_t*>(std::malloc(capacity));
    if (block == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    setEmpty(buffer, block, capacity);
    return 0;
}

int byteZozFree(ByteZoz* buffer)
{
    std::free(buffer->data);
    // Clearing the pointer means a repeated call frees null, which does nothing.
    setEmpty(buffer, nullptr, 0);
    return 0;
}

void byteZozRewind(ByteZoz* buffer)
{
    buffer->length = 0;
    buffer->stamp = 0;
}

void byteZozFill(ByteZoz* buffer, std::uint8_t byte)
{
    byteZozRewind(buffer);
    if (buffer->capacity != 0)
        std::memset(buffer->data, byte, buffer->capacity);
}

void byteZozResetFill(ByteZoz* buffer, std::uint64_t n, std::uint8_t byte)
{
    buffer->stamp = 0;
    buffer->length = std::min(n, buffer->capacity);
    std::uint64_t fill = buffer->length;
    // With n = 5, a block of 16 gets 8 bytes filled and a block of 6 gets 6; length is 5 in both.
    if (fill % 4 != 0)
        fill = std::min(buffer->capacity, (fill + 3) & ~std::uint64_t { 3 });
    if (fill != 0)
        std::memset(buffer->data, byte, fill);
}

int byteZozWrite(ByteZoz* buffer, const void* bytes, std::uint64_t n)
{
    if (n == 0)
        return 0;
    if (buffer->capacity == 0)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // A partial write stays: 10 bytes into 4 free copy 4, advance length by 4 and return
    // QVN_ERR_BUFFER_DID_NOT_FIT.
    const std::uint64_t copied = std::min(n, freeRoom(buffer));
    if (copied != 0)
        std::memcpy(buffer->data + buffer->length, bytes, copied);
    buffer->length += copied;
    return copied < n ? QVN_ERR_BUFFER_DID_NOT_FIT : 0;
}

int byteZozWriteBuffer(ByteZoz* buffer, const ByteZoz* source)
{
    if (buffer->capacity == 0)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    if (source->length == 0)
        return 0;
    // Checked up front because byteZozWrite would otherwise append the part that fits.
    if (source->length > freeRoom(buffer))
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    return byteZozWrite(buffer, source->data, source->length);
}

int byteZozPutChar(ByteZoz* buffer, std::uint8_t byte)
{
    if (freeRoom(buffer) == 0)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    buffer->data[buffer->length++] = byte;
    return 0;
}

int byteZozWriteDecimal(ByteZoz* buffer, std::uint32_t value, int width, int* digitCount)
{
    int written = 0;
    int rc = 0;
    if (buffer->capacity == 0) {
        rc = QVN_ERR_BUFFER_NONE_OR_FULL;
    } else {
        DecimalDigits digits;
        splitDecimalDigits(&digits, value, width);
        // Position 0 is the units, so counting down emits 42 at width 4 as 0042. Digits written
        // before the buffer fills stay in it.
        for (int position = digits.count - 1; position >= 0; --position) {
            rc = byteZozPutChar(buffer, static_cast<std::uint8_t>(decimalDigitAt(&digits, position)));
            if (rc != 0)
                break;
            ++written;
        }
        if (freeRoom(buffer) != 0)
            buffer->data[buffer->length] = 0;
    }
    if (digitCount != nullptr)
        *digitCount = written;
    return rc;
}

int byteZozWriteString(ByteZoz* buffer, const char* text, std::uint8_t textLength)
{
    if (buffer->capacity == 0)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    std::uint64_t n = text == nullptr ? 0 : textLength;
    if (n != 0 && text[n - 1] == '\0')
        --n;
    // The field's length byte counts itself and the encoding byte; a longer text cannot be
    // described by it.
    if (n + 2 > 0xFF || n + 2 > freeRoom(buffer))
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    // "ABC" with its NUL and textLength 4 gives n = 3, hence the bytes 5, 1, 'A', 'B', 'C'.
    buffer->data[buffer->length++] = static_cast<std::uint8_t>(n + 2);
    buffer->data[buffer->length++] = 1;
    return byteZozWrite(buffer, text, n);
}

int byteZozPrintf(ByteZoz* buffer, const char* format, std::va_list args)
{
    const std::uint64_t room = freeRoom(buffer);
    if (room == 0)
        return 0;
    // 10 characters into 4 free bytes store 3 and a NUL; length grows by 4, counting that NUL, and
    // 10 is returned.
    const int full = std::vsnprintf(reinterpret_cast<char*>(buffer->data + buffer->length), room, format, args);
    if (full < 0)
        return -1;
    buffer->length += std::min<std::uint64_t>(static_cast<std::uint64_t>(full), room);
    return full;
}

// Looks at the block, not at length, so a rewound buffer still gives its old first byte.
std::uint8_t bufferFirstByte(const ByteZoz* buffer)
{
    return buffer->capacity == 0 || buffer->data == nullptr ? 0 : buffer->data[0];
}
