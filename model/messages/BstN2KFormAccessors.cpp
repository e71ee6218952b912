/*
 * Reads single fields of BST messages at fixed offsets, without building a frame record. The
 * scalar fields go through fieldAt, while the data accessors compare the bytes present with the
 * header size before they form a pointer or a length. Pointer and length come from separate calls,
 * so a caller needs both for the same message.
 */
#include "model/messages/BstN2KFormAccessors.h"

#include "common/support/ByteZozFields.h"

namespace {

constexpr std::size_t kFormCanFrameDataOffset = 8;

std::uint32_t fieldAt(const ByteZoz* message, std::size_t offset, unsigned width)
{
    return static_cast<std::uint32_t>(byteZozFieldLE(message, offset, width));
}

} // namespace

std::uint16_t bstMessageId(const ByteZoz* message)
{
    // An id of 0x95 gives 0x95FF.
    return static_cast<std::uint16_t>(fieldAt(message, 0, 1) << 8 | 0xFF);
}

std::uint8_t bstStoreLength(const ByteZoz* message)
{
    return static_cast<std::uint8_t>(fieldAt(message, 1, 1));
}

std::uint32_t canFrameId(const ByteZoz* message)
{
    // The mask keeps the 29 identifier bits and drops the sent-frame mark in bit 31.
    return fieldAt(message, 4, 4) & 0x1FFFFFFF;
}

const std::uint8_t* canFrameData(const ByteZoz* message)
{
    // A message of exactly 8 bytes gives a non-null pointer with length 0, so test the length
    // before reading.
    return byteZozBytesPresent(message) >= kFormCanFrameDataOffset ? message->data + kFormCanFrameDataOffset : nullptr;
}

std::uint32_t canFrameDataLength(const ByteZoz* message)
{
    const std::size_t present = byteZozBytesPresent(message);
    return present >= kFormCanFrameDataOffset ? static_cast<std::uint32_t>(present - kFormCanFrameDataOffset) : 0;
}

std::uint8_t canFrameDestination(const ByteZoz* message)
{
    return fieldAt(message, 6, 1) >= 240 ? 255 : static_cast<std::uint8_t>(fieldAt(message, 5, 1));
}

std::uint16_t canFrameTime16(const ByteZoz* message)
{
    return static_cast<std::uint16_t>(fieldAt(message, 2, 2));
}

bool isN2kD0(const ByteZoz* message)
{
    // The used length, not the block: a large block with a stale 0xD0 in front is no message.
    return byteZozBytesPresent(message) >= kN2kExtendedHeaderSize && message->data[0] == kBstN2kExtended;
}

const std::uint8_t* n2kD0Data(const ByteZoz* message)
{
    return isN2kD0(message) ? message->data + kN2kExtendedHeaderSize : nullptr;
}

std::uint16_t n2kD0DataLength(const ByteZoz* message)
{
    if (!isN2kD0(message))
        return 0;
    const std::uint32_t field = fieldAt(message, 1, 2);
    if (field < kN2kExtendedHeaderSize)
        return 0;
    const std::size_t present = byteZozBytesPresent(message) - kN2kExtendedHeaderSize;
    const std::uint32_t announced = field - kN2kExtendedHeaderSize;
    // The smaller count wins: a field of 21 announces 8 data bytes, but with 18 bytes present only
    // 5 are reported.
    return static_cast<std::uint16_t>(announced < present ? announced : present);
}

std::uint32_t n2kD0Time(const ByteZoz* message)
{
    return fieldAt(message, 9, 4);
}
