#pragma once
#include <cstdint>

namespace CommonLib {

// Bitwise CRC-16, most significant bit first, no reflection and no final XOR; the polynomial
// is the caller's (0x1021 from a zero register is CRC-16/XMODEM, the firmware image CRC).
class CRC16 {
public:
    // Starts the register at 0 and feeds initialByte; 0 leaves it at 0.
    CRC16(std::uint8_t initialByte, std::uint32_t polynomial);
    virtual ~CRC16() = default;

    void update(std::uint8_t byte);
    void update(const std::uint8_t* bytes, std::uint64_t count);
    // The CRC: the low 16 bits of the register. The register is shifted without masking, so
    // its higher bits carry nothing.
    std::uint16_t value() const { return static_cast<std::uint16_t>(register_); }

private:
    std::uint32_t register_ = 0;
    std::uint32_t polynomial_;
};

} // namespace CommonLib
