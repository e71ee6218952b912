/*
 * Feeds a word-wise CRC by forwarding to the implementation behind impl_, whose register carries
 * the state from call to call until reset().
 */
#include "common/checksums/CRC32STM32.h"

#include "common/checksums/CRC32STM32_pimpl.h"

namespace DeviceLib {

CRC32STM32::CRC32STM32()
    : impl_(std::make_unique<CRC32STM32_pimpl>())
{
    impl_->reset();
}

CRC32STM32::~CRC32STM32() = default;

void CRC32STM32::reset()
{
    impl_->reset();
}

std::uint32_t CRC32STM32::value() const
{
    return impl_->value();
}

void CRC32STM32::update(std::uint32_t word)
{
    impl_->update(word);
}

void CRC32STM32::update(const std::uint32_t words[], std::size_t count)
{
    impl_->update(words, count);
}

void CRC32STM32::updateBytes(const std::uint8_t* bytes, std::uint64_t count)
{
    // The bytes 01 02 become the words 0x00000001 and 0x00000002, so two steps, not one packed
    // word.
    for (std::uint64_t i = 0; i < count; ++i)
        impl_->update(std::uint32_t { bytes[i] });
}

} // namespace DeviceLib
