#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>

// The six-bit armouring of NMEA 0183 encapsulation sentences: each character carries six
// bits, most significant first; the alphabet is '0' to 'W' followed by '`' to 'w'.

// The armour character of a value 0-63.
char sixBitToChar(std::uint8_t value);
// The value of an armour character. Characters outside the alphabet are not rejected: the
// result is whatever the arithmetic gives, kept in 8 bits.
std::uint8_t sixBitFromChar(char c);

// Armours source bytes first to end - 1 into output, padding the last group with zero bits
// (n bytes give (8n + 5) / 6 characters). end is clamped to the source's block. Returns 0 or
// the first error of byteZozPutChar, with the characters before it written.
int sixBitEncodeRange(const ByteZoz* source, std::uint64_t first, std::uint64_t end, ByteZoz* output);

// Decodes armour characters that may arrive over several sentences: bits of an incomplete
// byte are carried into the next call.
struct SixBitDecoder {
    ByteZoz* output;
    bool borrowed; // the output belongs to somebody else: destroy leaves it alone
    std::uint8_t state; // bits carried in partial: 0, 2, 4 or 6
    std::uint8_t partial;
};

// Allocates the output record and a block of capacity bytes. 0, or QVN_ERR_BUFFER_NONE_OR_FULL when either could
// not be allocated (a missing record leaves output null, a missing block capacity 0; both
// make every later append report QVN_ERR_BUFFER_NONE_OR_FULL).
int sixBitDecoderCreate(SixBitDecoder* decoder, std::uint64_t capacity);
void sixBitDecoderDestroy(SixBitDecoder* decoder);
void sixBitDecoderReset(SixBitDecoder* decoder);
ByteZoz* sixBitDecoderBuffer(SixBitDecoder* decoder);
// Feeds every character of characters' bytes in use. 0, QVN_ERR_BUFFER_NONE_OR_FULL when the output is full
// (decoding stops there), -2 on a decoder state that cannot occur.
int sixBitDecodeAppend(SixBitDecoder* decoder, const ByteZoz* characters);
