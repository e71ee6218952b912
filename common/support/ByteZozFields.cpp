#include "common/support/ByteZozFields.h"

std::size_t byteZozBytesPresent(const ByteZoz* buffer)
{
    if (buffer == nullptr || buffer->data == nullptr)
        return 0;
    return static_cast<std::size_t>(buffer->length < buffer->capacity ? buffer->length : buffer->capacity);
}

std::uint64_t byteZozFieldLE(const ByteZoz* buffer, std::size_t offset, unsigned width)
{
    const std::size_t present = byteZozBytesPresent(buffer);
    // Compared this way round so that an offset near the top of the range cannot wrap.
    if (width > 8 || width > present || offset > present - width)
        return 0;
    const std::uint8_t* at = buffer->data + offset;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value |= std::uint64_t { at[i] } << (8 * i);
    return value;
}
