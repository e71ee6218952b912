#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>

// The byte buffer that carries message bytes, images and formatted text between the layers
// and across the runtime library boundary. It is a bounded buffer record plus an ownership
// flag: an owning buffer allocated its block (malloc, so the plain functions may free or
// replace it) and grows it on append; a wrapping buffer writes into caller memory and never
// frees it. Only append grows: code that builds a buffer byte by byte or as text makes it
// with the capacity it needs first. No operation throws; a failed allocation leaves a buffer
// without a block (or with its old one), which later writes report as error codes.
class QuorZoz {
public:
    struct Wrap { };
    static constexpr Wrap wrap {};

    // No block; stamped with the current tick.
    QuorZoz();
    // An owned empty block of capacity bytes (none for 0); stamp 0.
    explicit QuorZoz(std::uint64_t capacity);
    // An owned block of capacity bytes holding the first count bytes (count is capped at
    // capacity); stamped with the current tick.
    QuorZoz(const void* bytes, std::uint64_t count, std::uint64_t capacity);
    // Caller memory with length bytes already in use (capped at capacity); stamped with the
    // current tick; never freed here.
    QuorZoz(Wrap, void* memory, std::uint64_t length, std::uint64_t capacity);
    // An owned block of exactly the source's length holding its bytes in use; the source's
    // stamp is kept.
    QuorZoz(const QuorZoz& other);
    QuorZoz& operator=(const QuorZoz&) = delete;
    virtual ~QuorZoz();

    // Appends count bytes, growing an owning buffer to exactly the new length first. 0,
    // QVN_ERR_BUFFER_NONE_OR_FULL when there is no block, QVN_ERR_BUFFER_DID_NOT_FIT when not all fitted (the part that fits is written).
    int append(const void* bytes, std::uint64_t count);
    // Never grows: QVN_ERR_BUFFER_NONE_OR_FULL when full.
    int appendByte(std::uint8_t value);
    // Least significant byte first; never grows: QVN_ERR_BUFFER_NONE_OR_FULL unless 4 bytes are free.
    int appendU32(std::uint32_t value);
    // Empties the buffer and writes printf text from the start of the block, never growing.
    // Returns the length of the complete text even when it was cut, -1 on a formatting
    // error, 0 without a block. A cut text leaves length at capacity with the terminator in
    // the last byte.
    int format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // The bytes as text: a terminator goes at position length when there is room (not
    // counted in length); an empty text when there is none.
    const char* c_str();
    const char* c_strFrom(std::uint64_t offset);

    std::uint8_t* data() { return zoz_.data; }
    const std::uint8_t* data() const { return zoz_.data; }
    std::uint64_t length() const { return zoz_.length; }
    std::uint64_t capacity() const { return zoz_.capacity; }
    std::uint32_t stamp() const { return zoz_.stamp; }
    bool owns() const { return owns_ != 0; }
    // Length 0 and stamp 0; the block stays.
    void clear() { byteZozRewind(&zoz_); }

    // The record, for the plain functions that write bounded buffers.
    ByteZoz* record() { return &zoz_; }
    const ByteZoz* record() const { return &zoz_; }

private:
    bool growTo(std::uint64_t need);

    ByteZoz zoz_ {};
    std::uint8_t owns_ = 1;
};
