#pragma once
#include <cstdint>

namespace QuorKitLib {

// The 16-byte header in front of binary and ELF2 firmware bodies; values little-endian.
struct BinaryHeader {
    static constexpr std::uint32_t size = 16;
    static constexpr std::uint32_t firstSvId = 0x110000;
    static constexpr std::uint32_t lastSvId = 0x1100FF;
    // A parser that has read no header yet reports this id.
    static constexpr std::uint32_t noSvId = 0x7FFFFFFE;

    std::uint32_t svId = noSvId;
    std::uint32_t dataStart = 0;
    std::uint32_t dataEnd = 0;
    std::uint32_t checkWord = 0;

    // Reads and tests the header of a body of length bytes; QuorErr QVN_ERR_FIRMWARE_BODY
    // from the step for an unknown id, a body too short for its header, equal start and end
    // offsets, or a data start inside the header or beyond the body.
    static BinaryHeader read(const std::uint8_t* body, std::uint64_t length, const char* step);
};

inline std::uint32_t readLe32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

} // namespace QuorKitLib
