#pragma once
#include <array>
#include <cstdint>

namespace QuorKitLib {

using AesKey256 = std::array<std::uint8_t, 32>;

// The AES-256 key of encrypt id 7 when no other is configured. Programming files and device
// bootloaders in the field were made with it, so it stays the default; a deployment that
// has its own key passes it to createEncrypt instead.
inline constexpr AesKey256 defaultFirmwareKey
    = { 0xD1, 0x24, 0x6D, 0x4D, 0x3B, 0xF0, 0x90, 0x20, 0x8B, 0x17, 0x26, 0x66, 0x8B, 0xC2, 0x74, 0x87, 0x77, 0xAA,
          0xB1, 0x45, 0x5B, 0x6B, 0x9A, 0x0F, 0x8A, 0x96, 0x68, 0xB7, 0xBD, 0x45, 0xAC, 0xCC };

} // namespace QuorKitLib
