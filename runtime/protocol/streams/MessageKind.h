#pragma once
#include <cstdint>

struct ByteZoz;

namespace QCCompLib {

// How streams classify a received BST-shaped message: by its first byte, and any BEM response
// as one kind of its own.
enum MessageKind_e : std::uint8_t {
    MSG_KIND_OTHER = 0,
    MSG_KIND_N2K = 0x93, // NMEA 2000 message received
    MSG_KIND_CAN_FRAME = 0x95,
    MSG_KIND_N183 = 0x9D, // NMEA 0183 sentence container
    MSG_KIND_C0 = 0xC0, // data block
    MSG_KIND_N2K_EXTENDED = 0xD0,
    MSG_KIND_BEM_RESPONSE = 0xFF,
};

std::uint8_t messageKind(const ByteZoz* message);

} // namespace QCCompLib
