#pragma once
#include "common/support/ByteZoz.h"
#include "support/TestBytes.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Byte-level builders for codec tests: messages as a device would send them.

namespace bem_test {

// A BEM response: BST id, store length, BEM id, sequence, model id 0x0102, serial id 0x0A0B0C0D,
// error code, payload.
inline Bytes bemResponse(
    std::uint16_t messageId, const Bytes& payload, std::int32_t error = 0, std::uint8_t sequence = 1)
{
    const auto e = static_cast<std::uint32_t>(error);
    Bytes m = { static_cast<std::uint8_t>(messageId >> 8), static_cast<std::uint8_t>(payload.size() + 12),
        static_cast<std::uint8_t>(messageId), sequence, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A,
        static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e >> 8), static_cast<std::uint8_t>(e >> 16),
        static_cast<std::uint8_t>(e >> 24) };
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// A buffer over its own memory, as a command's request buffer.
struct TestBuffer {
    explicit TestBuffer(std::size_t capacity = 1024)
        : memory(capacity)
    {
        byteZozInitExternal(&zoz, memory.data(), capacity);
    }
    TestBuffer(const TestBuffer&) = delete;
    Bytes bytes() const { return Bytes(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(zoz.length)); }
    ByteZoz* get() { return &zoz; }

    Bytes memory;
    ByteZoz zoz;
};

} // namespace bem_test
