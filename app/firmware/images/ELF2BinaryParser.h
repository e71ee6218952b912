#pragma once
#include "app/firmware/images/BinaryHeader.h"
#include "app/firmware/images/Sha256.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QuorKitLib {

class IMemBlock;

// Reads an ELF2 body: the binary header, then an application image of the published
// segment form (24-byte image header, up to 16 segments of load address, length and data,
// padding to a 16-byte boundary ending in the XOR checksum, an optional SHA-256 digest)
// and a footer of at most 8192 bytes.
class ELF2BinaryParser {
public:
    static constexpr unsigned imageHeaderSize = 24;
    static constexpr unsigned maxSegments = 16;
    static constexpr std::uint64_t maxFooter = 8192;

    struct Segment {
        std::uint32_t loadAddress;
        std::uint32_t length;
        std::uint64_t offset; // of the data in the body
    };

    virtual ~ELF2BinaryParser() = default;

    // Clears the image and fills it with the segments. withHeader false takes the image to
    // start at offset 0. A null body or a length of 0 does nothing. QuorErr
    // QVN_ERR_FIRMWARE_BODY from "ELF2BinaryParser::readHeader" for a bad header, from
    // "ELF2BinaryParser::parse" for more than 16 segments, a truncated image, a checksum
    // mismatch, a footer over 8192 bytes, or a digest that does not match (tested whenever
    // one is present). The body is checked whole before any block is added.
    void parse(const std::uint8_t* body, std::uint64_t length, IMemBlock& image, bool withHeader);

    std::uint32_t svId() const { return m_header.svId; }
    bool hasDigest() const { return m_hasDigest; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const std::vector<std::uint8_t>& footer() const { return m_footer; }

private:
    BinaryHeader m_header;
    std::array<std::uint8_t, imageHeaderSize> m_imageHeader {};
    std::vector<Segment> m_segments;
    bool m_hasDigest = false;
    Sha256Digest m_digest {};
    std::vector<std::uint8_t> m_footer;
};

} // namespace QuorKitLib
