#pragma once
#include "common/support/ByteZoz.h"

namespace CommonLib {

// The proprietary sentence that carries BST messages over an NMEA 0183 link: "!PQVNB,1,1,",
// then the message and a checksum byte (making the bytes sum to zero) in six-bit armour; the
// sentence checksum and line end follow as for any sentence. Received sentences are held as
// containers [0x9D][text length][text from the start character up to the "*"].

constexpr std::uint8_t kN183ContainerId = 0x9D;

// The sentence text without checksum part and line end into out (emptied first), stamped like
// the message. 0, or the buffer error (out left empty). The message is only read.
int pqvnbWrap(const ByteZoz* message, ByteZoz* out);
// The BST message of a proprietary sentence container into out (emptied first), stamped like
// the container. 0; QVN_ERR_PQVNB_CHECKSUM when the decoded bytes do not sum to zero or there are none; or the
// buffer error (out left empty).
int pqvnbUnwrap(const ByteZoz* container, ByteZoz* out);
// Longer than 13 bytes, a sentence container, and its text begins with "!PQVNB".
bool isPqvnbSentence(const ByteZoz* container);

} // namespace CommonLib
