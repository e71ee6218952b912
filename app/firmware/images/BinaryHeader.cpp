/*
 * Decodes and tests the 16-byte header at the front of a firmware body. The length test comes
 * first because the four reads after it touch the first 16 bytes.
 */
#include "app/firmware/images/BinaryHeader.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <cstdio>

namespace QuorKitLib {

BinaryHeader BinaryHeader::read(const std::uint8_t* body, std::uint64_t length, const char* step)
{
    if (length < size)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Firmware body shorter than its header", step);
    BinaryHeader header;
    header.svId = readLe32(body);
    if (header.svId < firstSvId || header.svId > lastSvId) {
        // The message takes 52 characters with its eight hex digits, so it fits with its
        // terminator.
        char text[64];
        std::snprintf(text, sizeof text, "Unrecognised Structure Variant ID (0x%08X) found", header.svId);
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, text, step);
    }
    header.dataStart = readLe32(body + 4);
    header.dataEnd = readLe32(body + 8);
    header.checkWord = readLe32(body + 12);
    if (header.dataStart == header.dataEnd)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Firmware parser found header but no data", step);
    // An accepted start lies in 16..length, so a parser can subtract it from length without
    // wrapping.
    if (header.dataStart < size || header.dataStart > length)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Firmware body truncated before its data start", step);
    return header;
}

} // namespace QuorKitLib
