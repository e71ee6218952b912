#pragma once
#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>

// BST messages on their way to and from NMEA 2000: a BST message wrapped into the maker's
// addressed proprietary fast-packet PGN (0x1EF00) to reach a device behind the gateway's bus,
// and NMEA 2000 messages to send as 0x94 send requests.

// The maker's NMEA 2000 manufacturer code (the registry row named for the maker).
constexpr std::uint16_t kMakerManufacturerCode = 273;
// The first two data bytes of the maker's proprietary PGNs: the manufacturer code, the two
// reserved bits set and industry group 4 (marine), as they lie little-endian on the wire.
constexpr std::uint16_t kMakerProprietaryHeader = kMakerManufacturerCode | 0x3 << 11 | 4 << 13;
// The largest NMEA 2000 payload a send request carries.
constexpr std::size_t kN2kMaxSendData = 224;

// Wraps the BST message as a 0x94 send request of PGN 0x1EF00 | dataPageBits << 16 into output,
// or in place when output is null or the message itself. QVN_ERR_N2K_FORM_LENGTH when the message + 2 exceeds 224
// bytes, QVN_ERR_BUFFER_DID_NOT_FIT when the output cannot hold message + 10 bytes; a message wrapped in place is
// left as it was on failure.
int bst_wrapForN2k(
    ByteZoz* message, ByteZoz* output, std::uint8_t priority, std::uint8_t destination, std::uint8_t dataPageBits);
// A received 0x93 message of PGN 0x1EF00 whose data starts with the maker's proprietary header:
// the carried BST message starts at byte 15, byte 6 is the destination and byte 7 the source.
bool bst_isWrappedForN2k(const ByteZoz* message);
// The data as an NMEA 2000 send request (0x94). QVN_ERR_N2K_SEND_TOO_LONG over 224 data bytes; the output is left
// empty on any failure. The output takes the data buffer's stamp.
int bst_encodeN2kSend(const ByteZoz* data, ByteZoz* output, std::uint8_t priority, std::uint32_t pgn,
    std::uint8_t destination, std::uint8_t extraPgnBits);
