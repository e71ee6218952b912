#pragma once
#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>

// Bounded reads of a received message: nothing is ever read past the bytes in use, nor past
// the block when a damaged record claims more in use than its block holds.

// The bytes that can actually be read: none without a block, never more than the block holds.
std::size_t byteZozBytesPresent(const ByteZoz* buffer);

// The little-endian field of width bytes (at most 8) at offset; 0 when the buffer does not
// hold all of it.
std::uint64_t byteZozFieldLE(const ByteZoz* buffer, std::size_t offset, unsigned width);
