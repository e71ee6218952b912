#pragma once
#include "common/checksums/ByteBufferConcept.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace DeviceLib {

class CRC32STM32_pimpl;

// The STM32 CRC of firmware images, programming files and configuration database images.
class CRC32STM32 {
public:
    CRC32STM32();
    CRC32STM32(const CRC32STM32&) = delete;
    CRC32STM32& operator=(const CRC32STM32&) = delete;
    virtual ~CRC32STM32();

    void reset();
    // The register itself: 0xFFFFFFFF when nothing has been fed.
    std::uint32_t value() const;
    void update(std::uint32_t word);
    void update(const std::uint32_t words[], std::size_t count);
    // Feeds each byte as a whole word holding that byte: n bytes make n word steps. For the
    // CRC of a buffer's little-endian words, assemble the words and use update(word).
    void updateBytes(const std::uint8_t* bytes, std::uint64_t count);
    template <CommonLib::ByteBufferLike Buffer> void updateBytes(const Buffer& buffer)
    {
        updateBytes(buffer.data(), buffer.length());
    }

private:
    std::unique_ptr<CRC32STM32_pimpl> impl_;
};

} // namespace DeviceLib
