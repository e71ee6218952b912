#pragma once
#include <cstddef>
#include <cstdint>

namespace CommonLib {

// The whole length of a BST message from the first bytes that hold it: store length + 2, or
// for the extended NMEA 2000 form (0xD0) its 16-bit total length. 0 while too few bytes are
// there to tell; kBstLengthInvalid for a length shorter than the bytes that give it.
constexpr std::size_t kBstLengthInvalid = static_cast<std::size_t>(-1);
std::size_t bstMessageLength(const std::uint8_t* bytes, std::size_t available);

} // namespace CommonLib
