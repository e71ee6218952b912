#pragma once
#include "common/checksums/ByteBufferConcept.h"

#include <cstdint>

namespace CommonLib {

// The reflected table CRC-32 of IEEE 802.3 and zlib. The register is kept un-inverted, so a
// result may be taken and feeding continued.
class CRC32 {
public:
    CRC32() = default;
    virtual ~CRC32() = default;

    void update(std::uint8_t byte);
    // Feeds the bytes in order and returns value().
    std::uint32_t update(const std::uint8_t* bytes, std::uint64_t count);
    template <ByteBufferLike Buffer> std::uint32_t update(const Buffer& buffer)
    {
        return update(buffer.data(), buffer.length());
    }
    // The CRC of everything fed so far: the inverted register.
    std::uint32_t value() const { return register_ ^ 0xFFFFFFFFu; }

private:
    std::uint32_t register_ = 0xFFFFFFFFu;
};

} // namespace CommonLib
