/*
 * Holds one constant record per data kind, with its size, decimal exponent and descriptive texts,
 * and looks records up by number. The lookup uses the number directly as an index and does not
 * compare the kind stored in the record. Table and enumeration must therefore keep the same order.
 */
#include "runtime/protocol/view/BstDataKinds.h"

namespace QuorKitLib {

namespace {

// A new kind needs its row at the index equal to its number, and kBstDataKindCount raised with it.
// A surplus row does not compile, but a forgotten one does: the last records are then zero, with
// null texts. The exponent scales the raw value by a power of ten, so a voltage of 12500 with -3
// is 12.5 volts. It does not cover every scale: the version kinds have 0 and state their
// hundredths or thousandths in the note alone. The 2 bytes of BSTK_LENGTH_TEXT are the two bytes
// in front, without the text.
constexpr BstDataKind kKinds[kBstDataKindCount] = {
    { BSTK_U8, 1, 0, "Unsigned 8-bit integer", "" },
    { BSTK_U16, 2, 0, "Unsigned 16-bit integer", "" },
    { BSTK_U32, 4, 0, "Unsigned 32-bit integer", "" },
    { BSTK_U64, 8, 0, "Unsigned 64-bit integer", "" },
    { BSTK_S8, 1, 0, "Signed 8-bit integer", "" },
    { BSTK_S16, 2, 0, "Signed 16-bit integer", "" },
    { BSTK_S32, 4, 0, "Signed 32-bit integer", "" },
    { BSTK_S64, 8, 0, "Signed 64-bit integer", "" },
    { BSTK_BOOL, 1, 0, "Boolean", "0 false, 1 true" },
    { BSTK_TEXT, 0, 0, "Text", "Runs to the end of the message" },
    { BSTK_TEXT32, 32, 0, "Text of 32 characters", "Padded with 0 or 0xFF" },
    { BSTK_LENGTH_TEXT, 2, 0, "Variable-length text", "Length and encoding bytes in front" },
    { BSTK_SIZED_ARRAY, 0, 0, "Byte array", "Size given by the previous field" },
    { BSTK_BIN8, 1, 0, "8-bit binary", "" },
    { BSTK_BIN16, 2, 0, "16-bit binary", "" },
    { BSTK_BIN32, 4, 0, "32-bit binary", "" },
    { BSTK_HEX16, 2, 0, "16-bit hexadecimal", "" },
    { BSTK_HEX32, 4, 0, "32-bit hexadecimal", "" },
    { BSTK_DEC_HEX32, 4, 0, "32-bit decimal and hexadecimal", "" },
    { BSTK_VERSION_100, 2, 0, "Version", "Hundredths" },
    { BSTK_VERSION_1000, 2, 0, "Version", "Thousandths" },
    { BSTK_DAY_NUMBER, 2, 0, "Date", "Days from 1 January 1900 = 1" },
    { BSTK_DAY_FRACTION, 2, 0, "Time of day", "1/65536 of a day" },
    { BSTK_RATE_MS16, 2, 0, "Transmit rate", "Milliseconds; 0 disabled, 0xFFFF non-periodic" },
    { BSTK_TIME_MS16, 2, 0, "Time", "Milliseconds" },
    { BSTK_SECONDS32, 4, 0, "Time", "Seconds" },
    { BSTK_RATE_MS32, 4, 0, "Transmit rate", "Milliseconds; 0 disabled, 0xFFFF non-periodic" },
    { BSTK_TIME_MS32, 4, 0, "Time", "Milliseconds" },
    { BSTK_MICROSECONDS32, 4, 0, "Time", "Microseconds" },
    { BSTK_PICOSECONDS64, 8, 0, "Time", "Units of 100 picoseconds" },
    { BSTK_MODEL_ID, 2, 0, "Model id", "" },
    { BSTK_MODEL_SUB_ID, 2, 0, "Model sub id", "Interface type" },
    { BSTK_OPERATING_MODE, 2, 0, "Operating mode", "Named by the model's family" },
    { BSTK_HARDWARE_PROTOCOL, 1, 0, "Hardware protocol", "" },
    { BSTK_PGN24, 3, 0, "PGN", "24 bits" },
    { BSTK_PGN32, 4, 0, "PGN", "32 bits" },
    { BSTK_NAME64, 8, 0, "NMEA NAME", "" },
    { BSTK_STRUCTURE_VARIANT, 4, 0, "Structure variant", "" },
    { BSTK_BLOCKS256, 2, 0, "Size", "Blocks of 256 bytes" },
    { BSTK_CODEC, 1, 0, "Codec id", "" },
    { BSTK_ARCHITECTURE, 1, 0, "Microcontroller architecture id", "" },
    { BSTK_UNIQUE_ID96, 12, 0, "Unique device id", "96 bits" },
    { BSTK_CRC_SIZE, 1, 0, "CRC size", "Bits" },
    { BSTK_RX_PGN_MASK, 1, 0, "Receive PGN mask", "" },
    { BSTK_STEP_OF_MAX, 4, 0, "Step of maximum", "Low half step, high half maximum" },
    { BSTK_MAC64, 8, 0, "MAC or EUI address", "" },
    { BSTK_VARIANT_ARRAY_ID, 1, 0, "Structure variant array id", "" },
    { BSTK_REMAINING_ARRAY, 0, 0, "Byte array", "Runs to the end of the message" },
    { BSTK_VOLTAGE, 2, -3, "Voltage", "Volts" },
    { BSTK_CURRENT, 2, -3, "Current", "Amperes" },
    { BSTK_TEMPERATURE, 2, -2, "Temperature", "Degrees Celsius" },
    { BSTK_HUMIDITY, 2, -2, "Humidity", "Percent" },
    { BSTK_FREQUENCY, 4, 0, "Frequency", "Hertz" },
    { BSTK_NULL, 0, 0, "Null field", "A field the message does not hold" },
};

} // namespace

// The reference points into the constant table, so it stays valid for the whole run and needs no
// release.
const BstDataKind& bstDataKind(unsigned kind)
{
    // 53 is the last index and 54 the first number to fall back. A negative number converted to
    // unsigned becomes very large and falls back as well.
    return kind < kBstDataKindCount ? kKinds[kind] : kKinds[BSTK_NULL];
}

} // namespace QuorKitLib
