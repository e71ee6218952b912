#pragma once
#include <cstdint>

// The 16-byte PGN records and 8-byte field records of a database's NMEA 2000 section.
namespace N2KRecordByte {
inline constexpr std::uint32_t kFieldCount = 6;
inline constexpr std::uint32_t kLength = 7;
inline constexpr std::uint32_t kTupleFirstField = 8; // 255: no tuples
inline constexpr std::uint32_t kFieldsPerTuple = 9;
inline constexpr std::uint32_t kBitsPerTuple = 10;
inline constexpr std::uint32_t kTupleCountType = 11;
inline constexpr std::uint32_t kNoTuples = 255;
} // namespace N2KRecordByte

enum N2KFieldFlag_e : std::uint16_t {
    N2KFIELD_CRITICAL = 0x01,
    N2KFIELD_COUNTS_AS_VALID = 0x02,
    N2KFIELD_NULL_CHECK = 0x04,
    N2KFIELD_REFERENCE = 0x08, // carries the reference value of the kind in byte 7
    N2KFIELD_INSTANCE = 0x10,
    N2KFIELD_KEY_MASK = 0x18,
};

// The bit offset of a field that follows a variable-length one: it starts where the field before
// it ends, which only the message's own bytes tell.
inline constexpr std::uint32_t kN2KFollowsPrevious = 0xFFFF;
// The bit length of a variable-length field.
inline constexpr std::uint32_t kN2KVariableLength = 0xFFFF;

struct N2KFieldRecord {
    std::uint16_t flags;
    std::uint16_t ddIndex;
    std::uint32_t bitOffset;
    std::uint32_t bitLength;
    std::uint8_t fieldNumber;
    std::uint8_t type; // repository data type; for a reference field the reference kind
};

inline N2KFieldRecord N2KFieldRecord_read(const std::uint8_t* f)
{
    const auto word = static_cast<std::uint16_t>(f[0] | f[1] << 8);
    return { static_cast<std::uint16_t>(word & 0x3F), static_cast<std::uint16_t>(word >> 6),
        static_cast<std::uint32_t>(f[2] | f[3] << 8), static_cast<std::uint32_t>(f[4] | f[5] << 8), f[6], f[7] };
}

inline std::uint32_t dbRecordPgn(const std::uint8_t* record)
{
    return std::uint32_t { record[0] } | std::uint32_t { record[1] } << 8 | std::uint32_t { record[2] } << 16
        | std::uint32_t { record[3] } << 24;
}
