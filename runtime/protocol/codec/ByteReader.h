#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>

// A forward reader over a buffer's used bytes, for the transfer sample decoding.
struct ByteReader {
    const ByteZoz* buffer;
    std::uint64_t position;
    int error; // QVN_ERR_BUFFER_INDEX once a read found fewer bytes than it wanted
};

void byteReaderInit(ByteReader* reader, const ByteZoz* buffer);
void byteReaderClear(ByteReader* reader);
// The next two bytes little-endian, the position advanced by 2. With one byte left it returns
// that byte and advances past it, with none 0; both set the error.
std::uint16_t byteReaderReadU16(ByteReader* reader);
