#pragma once
#include "app/firmware/images/BinaryHeader.h"

#include <cstdint>
#include <vector>

namespace QuorKitLib {

class IMemBlock;

// Writes a memory image as a binary firmware body, the form QuorBinaryParser reads: the
// 16-byte header (structure variant id, data start 16, data end, check word), then one record
// per block in address order. A record holds its length, the block's first and end
// addresses, and the image's little-endian words from the first address rounded down to the
// end address rounded up (0xFF where the image holds no byte). The check word is the STM32
// CRC of the record bytes, each byte fed as a word of its own.
class QuorBinarySerialiser {
public:
    virtual ~QuorBinarySerialiser() = default;

    // Takes ids 0x110000 to 0x1100FF; any other leaves the id as it was.
    void setSvId(std::uint32_t id);
    std::uint32_t svId() const { return m_svId; }

    // The body; valid until the next call or the serialiser's end.
    const std::vector<std::uint8_t>& serialise(IMemBlock& image);

private:
    std::uint32_t m_svId = BinaryHeader::firstSvId;
    std::vector<std::uint8_t> m_output;
};

} // namespace QuorKitLib
