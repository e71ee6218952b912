/*
 * Computes the CRC one bit at a time; the constructor and the buffer overload both feed the
 * single-byte update, so data may arrive in pieces.
 */
#include "common/checksums/CRC16.h"

namespace CommonLib {

CRC16::CRC16(std::uint8_t initialByte, std::uint32_t polynomial)
    : polynomial_(polynomial)
{
    update(initialByte);
}

void CRC16::update(std::uint8_t byte)
{
    std::uint32_t data = std::uint32_t { byte } << 8;
    for (int bit = 0; bit < 8; ++bit) {
        // From 0x8000 with polynomial 0x1021, a zero data bit gives 0x11021, which value() cuts to
        // 0x1021.
        if (((register_ ^ data) & 0x8000) != 0)
            register_ = (register_ << 1) ^ polynomial_;
        else
            register_ <<= 1;
        data <<= 1;
    }
}

void CRC16::update(const std::uint8_t* bytes, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
        update(bytes[i]);
}

} // namespace CommonLib
