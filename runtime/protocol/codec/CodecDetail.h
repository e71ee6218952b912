#pragma once
#include "common/support/ByteZoz.h"
#include "common/support/ByteZozFields.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Steps shared by the encoders and decoders of the codec; not for use outside it.
namespace codec_detail {

// Little-endian field of width bytes at base + cursor, under the cursor rules of BemCursor.
std::uint64_t readField(const ByteZoz* message, BemCursor* cursor, std::size_t base, unsigned width);
// Copies count bytes from base + cursor, or nothing (cursor invalidated) when they are not there.
bool readRaw(const ByteZoz* message, BemCursor* cursor, std::size_t base, void* destination, std::size_t count);

// Steps 1-2 of every payload decoder: QVN_ERR_NO_OBJECT without message or record, QVN_ERR_BEM_NOT_RESPONSE when the message
// is not a BEM response; else the header is decoded into the record and 0 returned.
int beginDecode(const ByteZoz* message, BemResult* result);
// The last step: 0 when the cursor stands exactly at the end of the message, else QVN_ERR_BEM_PAYLOAD_MISMATCH.
int endDecode(const ByteZoz* message, BemCursor cursor);
// Payload bytes left after the cursor (0 for an invalid cursor).
std::size_t remaining(const ByteZoz* message, BemCursor cursor);

// Appends value little-endian in width bytes, all or nothing (QVN_ERR_BUFFER_NONE_OR_FULL).
int putLE(ByteZoz* buffer, std::uint64_t value, unsigned width);

// One fixed-width request field.
struct WireField {
    std::uint64_t value;
    unsigned width;
};
// A whole request of fixed-width fields, plus `extraPayload` bytes that the caller appends next
// (counted in the header). On failure the buffer is left empty, so a half-written request can
// never be sent by mistake.
int putRequest(
    std::uint16_t messageId, ByteZoz* buffer, std::initializer_list<WireField> fields, std::size_t extraPayload = 0);
// Appends count bytes or fails leaving the buffer empty.
int putTail(ByteZoz* buffer, const void* bytes, std::size_t count);
// Leaves the buffer empty (when there is one) and returns the code.
int refuse(ByteZoz* buffer, int code);

} // namespace codec_detail
