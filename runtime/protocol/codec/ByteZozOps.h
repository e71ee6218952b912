#pragma once
#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>

// Buffer operations of the runtime library that the text line forms and the transfers use.
// Every one returns QVN_ERR_BUFFER_NONE_OR_FULL when the buffer has no storage.

// Two upper-case hexadecimal characters per byte, high nibble first. 0 for a count of 0;
// QVN_ERR_BUFFER_DID_NOT_FIT, writing nothing, when the buffer has no room for all of them.
int byteZozAppendHex(ByteZoz* buffer, const void* bytes, std::size_t count);
// The characters of a NUL-terminated text, without the terminator; QVN_ERR_BUFFER_NONE_OR_FULL at the first character
// that finds the buffer full (the ones before it stay).
int byteZozAppendText(ByteZoz* buffer, const char* text);
// The low `digits` hexadecimal digits of value, most significant first, upper case (digits above
// 8 give leading zeros); QVN_ERR_BUFFER_NONE_OR_FULL when the buffer fills.
int byteZozAppendHexDigits(ByteZoz* buffer, std::uint32_t value, unsigned digits);
// Little-endian, all or nothing (QVN_ERR_BUFFER_NONE_OR_FULL).
int byteZozPutU16(ByteZoz* buffer, std::uint16_t value);
int byteZozPutU32(ByteZoz* buffer, std::uint32_t value);
// A byte sink of the shape (context, byte) -> int; context is the ByteZoz. QVN_ERR_BUFFER_NONE_OR_FULL when full.
int byteZozPutByte(void* context, std::uint8_t byte);
// Stamps the buffer with the runtime's millisecond time base and returns the stamp.
std::uint32_t byteZozStampNow(ByteZoz* buffer);
// The destination gets a new malloc'd copy of the source's used bytes (length = capacity =
// source length; no block when it is empty) and the source's stamp. It must not hold a block
// of its own (it is overwritten, not freed). QVN_ERR_BUFFER_NONE_OR_FULL when the copy cannot be allocated.
int byteZozClone(ByteZoz* destination, const ByteZoz* source);
// A new malloc'd block of size bytes all set to fill; length = capacity = size, stamp 0. Size 0
// gives an empty buffer without storage. Free with byteZozFree.
int byteZozAllocFilled(ByteZoz* buffer, std::uint8_t fill, std::size_t size);
// Overwrites the byte at *index and advances the index; QVN_ERR_BUFFER_INDEX when the index is not below the
// used length.
int byteZozPutAt(ByteZoz* buffer, std::uint32_t* index, std::uint8_t byte);
// HH:MM:SS.mmm, or HHMMSS.mmm without colons; each part is the low digits of that unit of the
// millisecond count (100 hours print as 00).
int byteZozAppendTime(ByteZoz* buffer, std::uint32_t milliseconds, bool withColons);
