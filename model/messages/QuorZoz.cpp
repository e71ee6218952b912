/*
 * A byte buffer built on the plain byteZoz functions, with an ownership flag that decides whether
 * the block may be grown and freed. The constructors allocate, wrap or copy a block; append is the
 * one writer that may replace it, and the others stay within the capacity they find. Pointers into
 * the block obtained before a growing append must not be used after it.
 */
#include "model/messages/QuorZoz.h"

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

QuorZoz::QuorZoz()
{
    zoz_.stamp = tickCount();
}

QuorZoz::QuorZoz(std::uint64_t capacity)
{
    byteZozAlloc(&zoz_, capacity);
}

QuorZoz::QuorZoz(const void* bytes, std::uint64_t count, std::uint64_t capacity)
{
    // Bytes are written only if the allocation succeeded, and a count above the capacity is cut to
    // it.
    if (byteZozAlloc(&zoz_, capacity) == 0)
        byteZozWrite(&zoz_, bytes, std::min(count, capacity));
    zoz_.stamp = tickCount();
}

QuorZoz::QuorZoz(Wrap, void* memory, std::uint64_t length, std::uint64_t capacity)
    : owns_(0)
{
    // Null memory is given capacity 0, and the length is then capped by that capacity, so the
    // buffer cannot claim bytes it does not have.
    byteZozInitExternal(&zoz_, memory, memory == nullptr ? 0 : capacity);
    zoz_.length = std::min(length, zoz_.capacity);
    zoz_.stamp = tickCount();
}

QuorZoz::QuorZoz(const QuorZoz& other)
{
    byteZozInitCopy(&zoz_, other.zoz_.data, other.zoz_.length);
    // The source's stamp is set after the copy is made. owns_ keeps its default of 1, so a copy of
    // a wrapping buffer still frees its own block.
    zoz_.stamp = other.zoz_.stamp;
}

QuorZoz::~QuorZoz()
{
    if (owns_ != 0)
        byteZozFree(&zoz_);
}

bool QuorZoz::growTo(std::uint64_t need)
{
    if (zoz_.data == nullptr) {
        return byteZozAlloc(&zoz_, need) == 0;
    }
    if (need <= zoz_.capacity)
        return true;
    // Exactly the new length: buffers are sized by their contents, never padded.
    auto* block = static_cast<std::uint8_t*>(std::realloc(zoz_.data, need));
    // A failed realloc leaves the old block valid, so the record is left untouched and still
    // describes it.
    if (block == nullptr)
        return false;
    zoz_.data = block;
    zoz_.capacity = need;
    return true;
}

// Growth is skipped when length plus count would exceed 64 bits, because the wrapped sum would
// look like a small need.
int QuorZoz::append(const void* bytes, std::uint64_t count)
{
    // A failed growth is not reported here: the bounded write below then reports the
    // shortfall (QVN_ERR_BUFFER_NONE_OR_FULL without a block, QVN_ERR_BUFFER_DID_NOT_FIT for what did not fit the old one).
    if (owns_ != 0 && count <= std::numeric_limits<std::uint64_t>::max() - zoz_.length)
        growTo(zoz_.length + count);
    return byteZozWrite(&zoz_, bytes, count);
}

int QuorZoz::appendByte(std::uint8_t value)
{
    return byteZozPutChar(&zoz_, value);
}

int QuorZoz::appendU32(std::uint32_t value)
{
    // Checking for a full buffer first keeps the unsigned subtraction from wrapping. With capacity
    // 10, length 6 is accepted, while length 7 is refused with nothing written.
    if (zoz_.capacity == 0 || zoz_.length >= zoz_.capacity || zoz_.capacity - zoz_.length < 4)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // 0x01020304 is stored as 04 03 02 01, whatever the byte order of the machine.
    const std::uint8_t bytes[4] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
    return byteZozWrite(&zoz_, bytes, 4);
}

int QuorZoz::format(const char* fmt, ...)
{
    byteZozRewind(&zoz_);
    std::va_list args;
    va_start(args, fmt);
    const int rc = byteZozPrintf(&zoz_, fmt, args);
    va_end(args);
    return rc;
}

const char* QuorZoz::c_str()
{
    return c_strFrom(0);
}

const char* QuorZoz::c_strFrom(std::uint64_t offset)
{
    // The terminator needs one byte beyond length, so a block filled to 8 of 8 gives empty text.
    // An offset equal to length is allowed and yields the empty end of the text.
    if (zoz_.data == nullptr || zoz_.length >= zoz_.capacity || offset > zoz_.length)
        return "";
    zoz_.data[zoz_.length] = 0;
    return reinterpret_cast<const char*>(zoz_.data + offset);
}
