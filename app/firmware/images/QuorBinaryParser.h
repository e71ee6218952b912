#pragma once
#include "app/firmware/images/BinaryHeader.h"

#include <cstdint>

namespace QuorKitLib {

class IMemBlock;

// Reads a binary firmware body, as QuorBinarySerialiser writes it, into a memory image.
//
// Each record is read by its own length: three words (length, first address, end address)
// and the image's words from the first address rounded down to the end address rounded up.
// Only the bytes first..end-1 become a block, so records at any address come back as they
// were written.
class QuorBinaryParser {
public:
    virtual ~QuorBinaryParser() = default;

    // Adds the body's blocks to the image (which is not cleared). QuorErr
    // QVN_ERR_FIRMWARE_BODY from "QuorBinaryParser::readHeader" for a bad header, an end
    // offset beyond the body, a check word that does not match the records, or a record that
    // is malformed or runs past the end offset. The check word is tested before any block is
    // added.
    void readHeader(const std::uint8_t* body, std::uint64_t length, IMemBlock& image);

    std::uint32_t svId() const { return m_header.svId; }
    std::uint32_t checkWord() const { return m_header.checkWord; }

private:
    BinaryHeader m_header;
};

} // namespace QuorKitLib
