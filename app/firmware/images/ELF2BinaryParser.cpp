/*
 * Parses an ELF2 body in one forward pass, with a single offset moving over image header,
 * segments, padding, digest and footer. Each part is bounds-checked before it is read. Segments
 * are first noted as offsets into the body, and their bytes reach the image once checksum, digest
 * and footer size have passed, so a rejected body leaves the caller's image untouched.
 */
#include "app/firmware/images/ELF2BinaryParser.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <algorithm>
#include <cstring>

namespace QuorKitLib {

namespace {

constexpr const char* step = "ELF2BinaryParser::parse";
constexpr std::uint8_t checksumSeed = 0xEF;
constexpr unsigned digestFlagOffset = 23;

[[noreturn]] void fail(const char* text)
{
    throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, text, step);
}

} // namespace

void ELF2BinaryParser::parse(const std::uint8_t* body, std::uint64_t length, IMemBlock& image, bool withHeader)
{
    if (body == nullptr || length == 0)
        return;
    m_header = BinaryHeader();
    m_segments.clear();
    m_footer.clear();
    m_hasDigest = false;

    BinaryHeader header;
    std::uint64_t imageStart = 0;
    if (withHeader) {
        header = BinaryHeader::read(body, length, "ELF2BinaryParser::readHeader");
        imageStart = header.dataStart;
    }
    std::uint64_t at = imageStart;
    // Relies on at never exceeding length, or the subtraction would wrap and pass. That holds
    // because each advance of at follows a need() for the same amount.
    auto need = [&](std::uint64_t n) {
        if (length - at < n)
            fail("Bad ELF2 File - image truncated");
    };

    need(imageHeaderSize);
    std::memcpy(m_imageHeader.data(), body + at, imageHeaderSize);
    at += imageHeaderSize;
    const unsigned segmentCount = m_imageHeader[1];
    if (segmentCount > maxSegments)
        fail("Bad ELF2 File - more than 16 segments");

    // Covers the segments' data bytes; the image header and the 8-byte segment headers are left
    // out.
    std::uint8_t checksum = checksumSeed;
    for (unsigned i = 0; i < segmentCount; ++i) {
        need(8);
        Segment segment { readLe32(body + at), readLe32(body + at + 4), at + 8 };
        at += 8;
        need(segment.length);
        for (std::uint64_t k = 0; k < segment.length; ++k)
            checksum ^= body[at + k];
        at += segment.length;
        m_segments.push_back(segment);
    }

    // Padding up to the next 16-byte boundary of the body; a whole block when already on one.
    const std::uint64_t padding = 16 - (at % 16);
    // Padding is 1 to 16 bytes, so the checksum byte read below lies inside it: at 40 gives 8 and
    // ends at 48, at 48 gives 16 and ends at 64.
    need(padding);
    at += padding;
    if (body[at - 1] != checksum)
        fail("Bad ELF2 File - Checksum mismatch");

    if (m_imageHeader[digestFlagOffset] == 1) {
        need(m_digest.size());
        std::memcpy(m_digest.data(), body + at, m_digest.size());
        m_hasDigest = true;
        // The digest covers the image from its first byte up to the digest itself, footer
        // or not.
        Sha256Digest computed;
        int result = sha256(body + imageStart, at - imageStart, computed);
        if (result != 0)
            throw CommonLib::QuorErr(result, "Bad ELF2 File - Validity hash (SHA-256) not computed", step);
        if (computed != m_digest)
            fail("Bad ELF2 File - Validity hash (SHA-256) mismatch");
        at += m_digest.size();
    }

    if (length - at > maxFooter)
        fail("Bad ELF2 File - Footer remaining size too big");
    m_footer.assign(body + at, body + length);

    image.clear();
    for (const Segment& segment : m_segments)
        image.addBlock(segment.loadAddress, segment.length, body + segment.offset);
    // Stored last, so svId() still reports noSvId after a failed parse.
    m_header = header;
}

} // namespace QuorKitLib
