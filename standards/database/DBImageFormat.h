#pragma once
#include <cstdint>

// The byte format of a device's configuration database flash area. The format is the contract
// with the device firmware: every constant here is fixed. All numbers are little-endian; bytes
// that no block covers are 0xFF, the erased state of flash.
namespace StandardsLib {

inline constexpr std::uint32_t kDBFlashSize = 8192;
// The in-memory image area: twice the flash, so that a build that overruns is caught by the
// capacity check rather than by the storage's end.
inline constexpr std::uint32_t kDBStorageSize = 16384;
inline constexpr std::uint32_t kDBHeaderSize = 16; // database headers and block headers alike
inline constexpr std::uint32_t kDBMaxDatabaseSize = 0x8000;
inline constexpr std::uint32_t kDBIndexFlag = 2;

// Database types: the key of a database header.
inline constexpr std::uint32_t kDBTypeNone = 0x10000;
inline constexpr std::uint32_t kDBTypeGateway = 0x10001;
inline constexpr std::uint32_t kDBTypeN2KOnly = 0x10002;
inline constexpr std::uint32_t kDBTypeEngineMonitor = 0x10003;

// Block keys.
inline constexpr std::uint32_t kDBKeyName = 0x10200;
inline constexpr std::uint32_t kDBKeyBuildStamp = 0x10100;
inline constexpr std::uint32_t kDBKeyN183Sentences = 0x10502;
inline constexpr std::uint32_t kDBKeyN183Fields = 0x10503;
inline constexpr std::uint32_t kDBKeyN2KPGNs = 0x10702;
inline constexpr std::uint32_t kDBKeyN2KFields = 0x10703;
inline constexpr std::uint32_t kDBKeyAnalogueInputs = 0x11000;
inline constexpr std::uint32_t kDBKeyAnalogueConfig = 0x11100;
inline constexpr std::uint32_t kDBKeyAnalogueThird = 0x12000;

// Fixed entry sizes.
inline constexpr std::uint32_t kDBBuildStampEntrySize = 24;
inline constexpr std::uint32_t kDBN183SentenceEntrySize = 20;
inline constexpr std::uint32_t kDBN183FieldEntrySize = 8;
inline constexpr std::uint32_t kDBN2KPGNEntrySize = 16;
inline constexpr std::uint32_t kDBN2KFieldEntrySize = 8;
inline constexpr std::uint32_t kDBAnalogueInputEntrySize = 8;
inline constexpr std::uint32_t kDBAnalogueConfigHeadSize = 8;

// Bytes of the entry index of a block of count entries: one uint16 per entry, padded to an
// even number of values.
constexpr std::uint32_t dbIndexLength(std::uint32_t count)
{
    return ((count + 1) & ~1u) * 2;
}

inline std::uint32_t dbReadU32(const std::uint8_t* p)
{
    return std::uint32_t { p[0] } | std::uint32_t { p[1] } << 8 | std::uint32_t { p[2] } << 16
        | std::uint32_t { p[3] } << 24;
}

inline std::uint16_t dbReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace StandardsLib
