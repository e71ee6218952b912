#pragma once
#include <cstdint>

namespace QuorKitLib {

// How a field of a BST message is read and shown. The numbers are those of the message
// library's field definitions, so they never change.
enum BstDataKind_e : std::uint8_t {
    BSTK_U8 = 0,
    BSTK_U16 = 1,
    BSTK_U32 = 2,
    BSTK_U64 = 3,
    BSTK_S8 = 4,
    BSTK_S16 = 5,
    BSTK_S32 = 6,
    BSTK_S64 = 7,
    BSTK_BOOL = 8,
    BSTK_TEXT = 9, // up to the end of the payload
    BSTK_TEXT32 = 10,
    BSTK_LENGTH_TEXT = 11, // length byte (of the whole payload) and encoding byte in front
    BSTK_SIZED_ARRAY = 12, // as many bytes as the byte just before it says
    BSTK_BIN8 = 13,
    BSTK_BIN16 = 14,
    BSTK_BIN32 = 15,
    BSTK_HEX16 = 16,
    BSTK_HEX32 = 17,
    BSTK_DEC_HEX32 = 18,
    BSTK_VERSION_100 = 19,
    BSTK_VERSION_1000 = 20,
    BSTK_DAY_NUMBER = 21,
    BSTK_DAY_FRACTION = 22,
    BSTK_RATE_MS16 = 23,
    BSTK_TIME_MS16 = 24,
    BSTK_SECONDS32 = 25,
    BSTK_RATE_MS32 = 26,
    BSTK_TIME_MS32 = 27,
    BSTK_MICROSECONDS32 = 28,
    BSTK_PICOSECONDS64 = 29, // in units of 100 ps
    BSTK_MODEL_ID = 30,
    BSTK_MODEL_SUB_ID = 31,
    BSTK_OPERATING_MODE = 32,
    BSTK_HARDWARE_PROTOCOL = 33,
    BSTK_PGN24 = 34,
    BSTK_PGN32 = 35,
    BSTK_NAME64 = 36,
    BSTK_STRUCTURE_VARIANT = 37,
    BSTK_BLOCKS256 = 38,
    BSTK_CODEC = 39,
    BSTK_ARCHITECTURE = 40,
    BSTK_UNIQUE_ID96 = 41,
    BSTK_CRC_SIZE = 42,
    BSTK_RX_PGN_MASK = 43,
    BSTK_STEP_OF_MAX = 44,
    BSTK_MAC64 = 45,
    BSTK_VARIANT_ARRAY_ID = 46,
    BSTK_REMAINING_ARRAY = 47,
    BSTK_VOLTAGE = 48,
    BSTK_CURRENT = 49,
    BSTK_TEMPERATURE = 50,
    BSTK_HUMIDITY = 51,
    BSTK_FREQUENCY = 52,
    BSTK_NULL = 53,
};

inline constexpr unsigned kBstDataKindCount = 54;

struct BstDataKind {
    BstDataKind_e kind;
    std::uint8_t size; // bytes of the value; 0 for texts and arrays of no fixed size
    std::int8_t decimalExponent;
    const char* description;
    const char* note;
};

// The record of a kind; a number outside the table gives the null field's record.
const BstDataKind& bstDataKind(unsigned kind);

} // namespace QuorKitLib
