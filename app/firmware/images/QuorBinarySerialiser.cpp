/*
 * Serialises a memory image into one byte vector of header and records. The records are built
 * first in a buffer of their own, because the header needs their total size and their CRC; the two
 * are then joined in m_output, which the next call overwrites.
 */
#include "app/firmware/images/QuorBinarySerialiser.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/checksums/CRC32STM32.h"

namespace QuorKitLib {

namespace {

// Collects little-endian words and keeps the check word of what it holds.
class Sink {
public:
    explicit Sink(std::size_t room) { m_bytes.reserve(room); }

    void appendU32(std::uint32_t value)
    {
        std::uint8_t bytes[4];
        // Shifting fixes the byte order whatever the host's own order is.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
        m_crc.updateBytes(bytes, 4);
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::uint32_t crc() const { return m_crc.value(); }

private:
    std::vector<std::uint8_t> m_bytes;
    DeviceLib::CRC32STM32 m_crc;
};

constexpr std::uint32_t serialisedRecordHead = 12;

} // namespace

void QuorBinarySerialiser::setSvId(std::uint32_t id)
{
    if (id >= BinaryHeader::firstSvId && id <= BinaryHeader::lastSvId)
        m_svId = id;
}

const std::vector<std::uint8_t>& QuorBinarySerialiser::serialise(IMemBlock& image)
{
    std::vector<AddressRange> ranges;
    image.blockRanges(ranges);
    std::uint64_t recordBytes = 0;
    // Must follow the same rounding as the loop below; it only sizes the reservation.
    for (const AddressRange& range : ranges)
        recordBytes += serialisedRecordHead + (((std::uint64_t(range.end) + 3) & ~std::uint64_t(3)) - (range.start & ~3u));

    Sink body(recordBytes);
    for (const AddressRange& range : ranges) {
        const std::uint64_t wordsFrom = range.start & ~3u;
        // Kept in 64 bits, like the loop counter, so a block that ends in the topmost word still
        // gives 0x100000000 and the loop ends.
        const std::uint64_t wordsTo = (std::uint64_t(range.end) + 3) & ~std::uint64_t(3);
        body.appendU32(static_cast<std::uint32_t>(serialisedRecordHead + (wordsTo - wordsFrom)));
        // The exact addresses are stored, not the rounded ones, so the parser can drop the filler
        // bytes.
        body.appendU32(range.start);
        body.appendU32(range.end);
        for (std::uint64_t at = wordsFrom; at < wordsTo; at += 4)
            body.appendU32(image.read_u32(static_cast<std::uint32_t>(at)));
    }

    // A separate Sink keeps the header's own bytes out of the check word.
    Sink header(BinaryHeader::size);
    header.appendU32(m_svId);
    header.appendU32(BinaryHeader::size);
    header.appendU32(static_cast<std::uint32_t>(body.bytes().size() + BinaryHeader::size));
    header.appendU32(body.crc());

    m_output.clear();
    m_output.reserve(header.bytes().size() + body.bytes().size());
    m_output.insert(m_output.end(), header.bytes().begin(), header.bytes().end());
    m_output.insert(m_output.end(), body.bytes().begin(), body.bytes().end());
    return m_output;
}

} // namespace QuorKitLib
