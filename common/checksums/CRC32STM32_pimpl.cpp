#include "common/checksums/CRC32STM32_pimpl.h"

namespace DeviceLib {

namespace {

// Entry n: the 4-bit value n shifted through a zero register with polynomial 0x04C11DB7.
constexpr std::uint32_t kNibbleTable[16] = {
    0x00000000,
    0x04C11DB7,
    0x09823B6E,
    0x0D4326D9,
    0x130476DC,
    0x17C56B6B,
    0x1A864DB2,
    0x1E475005,
    0x2608EDB8,
    0x22C9F00F,
    0x2F8AD6D6,
    0x2B4BCB61,
    0x350C9B64,
    0x31CD86D3,
    0x3C8EA00A,
    0x384FBDBD,
};

} // namespace

void CRC32STM32_pimpl::update(const std::uint32_t words[], std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        update(words[i]);
}

void CRC32STM32_pimpl::update(std::uint32_t word)
{
    register_ ^= word;
    for (int nibble = 0; nibble < 8; ++nibble)
        register_ = (register_ << 4) ^ kNibbleTable[register_ >> 28];
}

} // namespace DeviceLib
