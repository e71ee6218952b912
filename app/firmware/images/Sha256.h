#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace QuorKitLib {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The SHA-256 digest of a byte range, in the standard's byte order. 0, or
// QVN_ERR_SHA256_FAILED when the hash library refused.
int sha256(const std::uint8_t* bytes, std::size_t length, Sha256Digest& digest);

} // namespace QuorKitLib
