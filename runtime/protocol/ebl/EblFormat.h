#pragma once
#include <cstdint>

namespace QCCompLib {

// The .ebl log format: the raw link bytes, with the escape byte doubled, interleaved with
// elements ESC 0x01, type, payload, ESC 0x0A (type and payload escaped like data).
constexpr std::uint8_t kEblEscape = 0x1B;
constexpr std::uint8_t kEblElementStart = 0x01;
constexpr std::uint8_t kEblElementEnd = 0x0A;

enum EblElementType_e : std::uint8_t {
    EBL_ELEMENT_VERSION = 1, // 32-bit 1002
    EBL_ELEMENT_TIME = 3, // 64-bit: the millisecond tick x 10000 (units of 100 ns)
    EBL_ELEMENT_BLOCK_BEGIN = 5, // 32-bit 1002
    EBL_ELEMENT_BLOCK_END = 6, // 32-bit 1002
};

constexpr std::uint32_t kEblVersion = 1002;
constexpr std::uint64_t kEblTimeUnitsPerMs = 10000;

} // namespace QCCompLib
