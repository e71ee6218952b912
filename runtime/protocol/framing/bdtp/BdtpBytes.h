#pragma once
#include <cstddef>
#include <cstdint>

namespace CommonLib {

// A BDTP frame: DLE STX, the message and a checksum byte with every DLE among them sent
// twice, DLE ETX. The checksum makes the message bytes and itself sum to zero.
constexpr std::uint8_t kBdtpDle = 0x10;
constexpr std::uint8_t kBdtpStx = 0x02;
constexpr std::uint8_t kBdtpEtx = 0x03;

// (0 - sum of the bytes) mod 256.
std::uint8_t bdtpChecksum(const std::uint8_t* bytes, std::size_t count);

} // namespace CommonLib
