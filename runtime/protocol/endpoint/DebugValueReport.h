#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// Debug reports (0xA201 unsigned 32-bit, 0xA202 signed 32-bit, 0xA204 64-bit): a value, then
// text or data bytes up to the end of the message.

constexpr std::size_t kDebugTextCapacity = 223;

struct DebugValueReport {
    BemResult head;
    std::int64_t value;
    // Caller-owned block; the bytes after the value are appended as they are, without a NUL.
    ByteZoz text;
};

// QVN_ERR_BEM_NOT_RESPONSE when not a BEM response; QVN_ERR_BEM_PAYLOAD_MISMATCH when the payload is too short for the value and at least
// one byte after it. Bytes beyond the text block's room are left out.
int bem_decodeDebugValue(const ByteZoz* message, DebugValueReport* report);
