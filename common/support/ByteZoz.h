#pragma once
#include <cstdarg>
#include <cstdint>

// The bounded byte buffer that every plain-function encoder writes into. The record is plain
// data: a QuorZoz carries one as its payload, and the runtime library hands records across as
// they stand, so the field order and widths are fixed. Writers never grow the block; they
// report QVN_ERR_BUFFER_NONE_OR_FULL (no block, or full) or QVN_ERR_BUFFER_DID_NOT_FIT (a write did not fit).
struct ByteZoz {
    std::uint64_t length; // bytes in use from the start of the block
    std::uint64_t capacity; // size of the block; 0 means there is no block
    std::uint32_t stamp; // 0 after every initialisation and rewind
    std::uint8_t* data; // malloc'd when allocated here, else caller memory
};

// Wraps existing bytes for reading: length = capacity = n. Nothing is copied or owned; the
// bytes must not be written through the buffer.
void byteZozInitView(ByteZoz* buffer, const void* data, std::uint64_t n);
// Takes a malloc'd copy of n bytes. 0, or QVN_ERR_BUFFER_NONE_OR_FULL when the copy could not be allocated (the
// buffer is then left without a block).
int byteZozInitCopy(ByteZoz* buffer, const void* bytes, std::uint64_t n);
// An empty buffer over caller memory.
void byteZozInitExternal(ByteZoz* buffer, void* memory, std::uint64_t capacity);
// An empty buffer with a malloc'd block (none for capacity 0). 0, or QVN_ERR_BUFFER_NONE_OR_FULL when the block
// could not be allocated.
int byteZozAlloc(ByteZoz* buffer, std::uint64_t capacity);
// Frees a block made by byteZozInitCopy or byteZozAlloc and zeroes every field.
int byteZozFree(ByteZoz* buffer);
void byteZozRewind(ByteZoz* buffer);
// Empties the buffer and fills the whole block with the byte.
void byteZozFill(ByteZoz* buffer, std::uint8_t byte);
// Sets the length to min(n, capacity) and fills that many bytes, rounded up to a whole number
// of 32-bit words where the block allows, so word-wise readers see no stale bytes.
void byteZozResetFill(ByteZoz* buffer, std::uint64_t n, std::uint8_t byte);

// Appends what fits of n bytes.
int byteZozWrite(ByteZoz* buffer, const void* bytes, std::uint64_t n);
// Appends the source's bytes in use, all or nothing.
int byteZozWriteBuffer(ByteZoz* buffer, const ByteZoz* source);
int byteZozPutChar(ByteZoz* buffer, std::uint8_t byte);
// Appends the decimal digits of value, most significant first: width 1 to 12 gives exactly
// that many (zero-padded, higher digits dropped), any other width the value's own digits. A
// NUL follows when there is room (not counted in length). The digits written go to
// digitCount when it is not null.
int byteZozWriteDecimal(ByteZoz* buffer, std::uint32_t value, int width, int* digitCount);
// Appends an NMEA 2000 variable-length ASCII string field: length byte (text + 2), encoding
// byte 1, text. A text whose last byte of textLength is NUL is taken without it. All or
// nothing: QVN_ERR_BUFFER_DID_NOT_FIT when the field does not fit the buffer or its length byte.
int byteZozWriteString(ByteZoz* buffer, const char* text, std::uint8_t textLength);
// printf into the free room (always terminated there). Returns the full formatted length
// (length grows by it, capped at capacity), -1 on a formatting error, 0 when already full.
int byteZozPrintf(ByteZoz* buffer, const char* format, std::va_list args);
// The first byte of the block; 0 when there is no block.
std::uint8_t bufferFirstByte(const ByteZoz* buffer);
