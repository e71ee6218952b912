/*
 * Picks identifier fields out of a raw frame by fixed byte offsets, without state or length
 * checks; the PGN and destination readers both ask isPdu2 whether byte 5 extends the PGN or names
 * the destination.
 */
#include "common/support/CanId.h"

namespace {
constexpr int kDestinationByte = 3;
constexpr int kSourceByte = 4;
constexpr int kPduSpecificByte = 5;
constexpr int kPduFormatByte = 6;
constexpr int kPriorityByte = 7;
constexpr int kFlagsByte = 8;
constexpr std::uint8_t kFirstPdu2Format = 240;
constexpr std::uint8_t kExplicitDestination = 2;

bool isPdu2(const std::uint8_t* frame)
{
    return frame[kPduFormatByte] >= kFirstPdu2Format;
}
} // namespace

std::uint8_t canIdSource(const std::uint8_t* frame)
{
    return frame[kSourceByte];
}

std::uint8_t canIdPriority(const std::uint8_t* frame)
{
    return (frame[kPriorityByte] >> 2) & 7;
}

std::uint32_t canIdPgn(const std::uint8_t* frame)
{
    // Bytes 5 to 7 of 0x02, 0xF8, 0x09 give 0x10000 + 0xF800 + 0x02 = 129026.
    return (std::uint32_t(frame[kPriorityByte] & 3) << 16) + (std::uint32_t(frame[kPduFormatByte]) << 8)
        + (isPdu2(frame) ? frame[kPduSpecificByte] : 0u);
}

std::uint8_t canIdDestination(const std::uint8_t* frame)
{
    if ((frame[kFlagsByte] & 3) == kExplicitDestination)
        return frame[kDestinationByte];
    return isPdu2(frame) ? 255 : frame[kPduSpecificByte];
}
