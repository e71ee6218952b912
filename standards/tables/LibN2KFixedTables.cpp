/*
 * Holds the small constant tables that are written by hand as plain rows and read by position or
 * by a short walk. A data type's number is its position, so uint16 must stay at row 15; inserting
 * a row would shift the types after it. Period index and range class come packed in one byte of a
 * PGN row: 0x46 is class 1 with period index 6, which is 1000 ms. Namespace-scope constants have
 * internal linkage in C++, so other sources can link to them only if an extern declaration comes
 * first.
 */
#include "standards/tables/LibN2KTables.h"

// clang-format off
const LibN2KDataType_s kN2KDataTypes[kN2KDataTypeCount] = {
    {N2KCLASS_UNDEFINED, 0, "Undefined", "", "", "Undefined"},
    {N2KCLASS_UNSIGNED, 0, "String, variable, ASCII or Unicode", "0 to 250 characters",
     "Length byte, encoding byte, text", "ch8or16(n)"},
    {N2KCLASS_CHAR16, 0, "String, 16 bit characters", "0 to 125 characters", "", "char16(n)"},
    {N2KCLASS_UNSIGNED, 0, "String, fixed length, 8 bit characters", "0 to 1,785 characters", "",
     "char8(n)"},
    {N2KCLASS_SIGNED, 4, "Floating point, 32 bit", "IEEE 754", "", "float32"},
    {N2KCLASS_SIGNED, 8, "Floating point, 64 bit", "IEEE 754", "", "float64"},
    {N2KCLASS_SIGNED, 10, "Floating point, 80 bit", "IEEE 754 extended", "", "float80"},
    {N2KCLASS_BITS, 0, "Bit field", "Variable", "All ones: not available", "bit(n)"},
    {N2KCLASS_BITS_ZERO_NULL, 0, "Bit field, zero when null", "Variable", "Zero: not available",
     "bit0(n)"},
    {N2KCLASS_SIGNED, 1, "8 bit signed integer", "-128 to 124", "", "int8"},
    {N2KCLASS_SIGNED, 2, "16 bit signed integer", "-32,768 to 32,764", "", "int16"},
    {N2KCLASS_SIGNED, 3, "24 bit signed integer", "-8,388,608 to 8,388,604", "", "int24"},
    {N2KCLASS_SIGNED, 4, "32 bit signed integer", "-2,147,483,648 to 2,147,483,644", "", "int32"},
    {N2KCLASS_SIGNED, 8, "64 bit signed integer", "-9.22x10E18 to 9.22x10E18", "", "int64"},
    {N2KCLASS_UNSIGNED, 1, "8 bit unsigned integer", "0 to 252", "", "uint8"},
    {N2KCLASS_UNSIGNED, 2, "16 bit unsigned integer", "0 to 65,532", "", "uint16"},
    {N2KCLASS_UNSIGNED, 3, "24 bit unsigned integer", "0 to 16,777,212", "", "uint24"},
    {N2KCLASS_UNSIGNED, 4, "32 bit unsigned integer", "0 to 4,294,967,292", "", "uint32"},
    {N2KCLASS_UNSIGNED, 6, "48 bit unsigned integer", "0 to 2.81x10E14", "", "uint48"},
    {N2KCLASS_UNSIGNED, 8, "64 bit unsigned integer", "0 to 1.84x10E19", "", "uint64"},
};
// clang-format on

const std::uint32_t kN2KTransmitPeriods[kN2KPeriodCount] = { 0, 50, 100, 200, 250, 500, 1000, 1500, 2000, 2500, 3000,
    4000, 5000, 6000, 7000, 8000, 9000, 10000, 60000, 65535 };

// Masks of the PGN bits of a 29-bit CAN identifier, by range class.
const std::uint32_t kN2KRangeMasks[4] = { 0x3FFFF00, 0x3FF0000, 0x3F00000, 0x3000000 };

// Pairs of version index and edition x 1000. Index 20 is absent, so index 21 sits at position 19
// and position cannot stand in for the index. Editions repeat, as 1200 does for indices 12 to 16,
// so a search by edition can match several rows.
const LibN2KVersion_s kN2KVersions[kN2KVersionCount] = { { 1, 1000 }, { 2, 1001 }, { 3, 1002 }, { 4, 1003 },
    { 5, 1004 }, { 6, 1005 }, { 7, 1100 }, { 8, 1101 }, { 9, 1111 }, { 10, 1111 }, { 11, 1111 }, { 12, 1200 },
    { 13, 1200 }, { 14, 1200 }, { 15, 1200 }, { 16, 1200 }, { 17, 1210 }, { 18, 1300 }, { 19, 1300 }, { 21, 1301 },
    { 22, 1301 }, { 23, 1301 }, { 24, 1400 }, { 25, 2000 }, { 26, 2100 }, { 27, 2100 }, { 28, 2100 } };

// The position is the industry group code, so 4 is Marine. Codes 6 and 7 share a text, which
// therefore cannot be turned back into one code.
const char* const kN2KIndustryGroups[8] = { "Global, applies to all", "On-Highway", "Agricultural & Forestry",
    "Construction", "Marine", "Industrial-Process Control-Stationary", "Reserved for SAE", "Reserved for SAE" };

// Proprietary status word (PGN 65535): manufacturer code, reserved, industry group, a
// sub-identifier that must be 0, then ten status fields; 64 bits in all.
const std::uint8_t kN2KPropFieldBits[kN2KPropFieldCount] = { 11, 2, 3, 8, 1, 3, 3, 1, 3, 3, 2, 3, 10, 11 };

// Each value and each letter occurs once, so the pairs can be searched in both directions.
const LibN2KStatusLetter_s kN2KStatusLetters[3] = { { 0, 'S' }, { 1, 'R' }, { 2, 'Q' } };
