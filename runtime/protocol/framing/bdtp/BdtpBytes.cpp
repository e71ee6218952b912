/*
 * Computes the byte that brings a run of bytes to a sum of 0 modulo 256.
 */
#include "runtime/protocol/framing/bdtp/BdtpBytes.h"

namespace CommonLib {

std::uint8_t bdtpChecksum(const std::uint8_t* bytes, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // Bytes 0x10 and 0x20 add up to 0x30 and give 0xD0.
    return static_cast<std::uint8_t>(0u - sum);
}

} // namespace CommonLib
