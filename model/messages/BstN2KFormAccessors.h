#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>

// Field access to the NMEA 2000 and CAN forms of BST messages for the text line writers and the
// message view. Each accessor looks only at bytes the message actually holds and answers 0 (or
// null) for a field that is not there.
//
// 0x95 CAN frame: id, store length (6 + data), time (16, ms), CAN identifier word (32: bits 0-28
//   the identifier, bit 31 set for a frame the gateway sent), 0-8 data bytes.
// 0xD0 extended message: id, total length (16) = 13 + data, destination, source, PDU specific,
//   PDU format, data page and priority, kind (3 from an N2K ASCII line), time (32, ms), data.

constexpr std::uint8_t kBstCanFrame = 0x95;
constexpr std::uint8_t kBstN2kExtended = 0xD0;
constexpr std::uint32_t kN2kExtendedHeaderSize = 13;

// BST id x 256 + 0xFF: the id of a message without BEM id.
std::uint16_t bstMessageId(const ByteZoz* message);
std::uint8_t bstStoreLength(const ByteZoz* message);

std::uint32_t canFrameId(const ByteZoz* message);
// The data bytes (from byte 8) and their count; null and 0 for a message shorter than 8 bytes.
const std::uint8_t* canFrameData(const ByteZoz* message);
std::uint32_t canFrameDataLength(const ByteZoz* message);
// 255 for a PDU2 frame (PDU format 240 or more), else the PDU specific byte (0x95 and 0xD0).
std::uint8_t canFrameDestination(const ByteZoz* message);
std::uint16_t canFrameTime16(const ByteZoz* message);

// True for a 0xD0 message that holds at least its 13-byte header.
bool isN2kD0(const ByteZoz* message);
const std::uint8_t* n2kD0Data(const ByteZoz* message);
// The length field - 13, never more than the data bytes present and 0 for a field below 13.
std::uint16_t n2kD0DataLength(const ByteZoz* message);
std::uint32_t n2kD0Time(const ByteZoz* message);
