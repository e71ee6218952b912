#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "standards/tables/LibN2KRows.h"

// Accessors of the NMEA 2000 standard's tables. Row accessors return a pointer to a constant
// row or null and never throw; PGN, field, dictionary and manufacturer lookups run for every
// received message, so they are table walks without allocation.

std::uint32_t LibN2K_pgnCount();
// Row index of a PGN: its own row, the row of the range that covers it (an addressed PGN's
// PDU1 row, a proprietary range row) or a catch-all row. Never fails.
std::uint8_t LibN2K_findPGNIndex(std::uint32_t pgn);
const LibN2KPGN_s* LibN2K_findPGN(std::uint32_t pgn);
const LibN2KPGN_s* LibN2K_pgnAt(std::uint32_t index);
// The device's PGN table: the PGNs a device keeps settings for, one element each in its
// configuration database. Device rows are the row numbers of the builders' exclusion lists;
// the table is a subset of the PGN table above, in the same order. Null at the count and above.
std::uint32_t LibN2K_devicePGNCount();
const LibN2KPGN_s* LibN2K_devicePGNAt(std::uint32_t deviceRow);
// First field of the PGN row whose field number is fieldNumber.
const LibN2KPGNField_s* LibN2K_findPGNField(const LibN2KPGN_s* pgn, std::uint32_t fieldNumber);
// The layout of PGN 126208 for a function code (0 Request .. 6 Write Fields Reply); null above.
const LibN2KPGN_s* LibN2K_groupFunction(std::uint32_t functionCode);
// Kind, top codes and bit names of a row of the field table (a PGN row's firstField[i]); null
// for a pointer that is not one.
const LibN2KFieldKind_s* LibN2K_fieldKind(const LibN2KPGNField_s* field);
// Name of one bit of a bit-lookup field; null when the field has no names or the bit none.
const char* LibN2K_bitName(const LibN2KFieldKind_s* kind, std::uint32_t bit);
// True when field n of the PGN lies in one of its repeating groups.
bool LibN2K_isRepeatedField(std::uint32_t pgn, std::uint32_t fieldNumber);
const LibN2KEnum_s* LibN2K_findEnumValue(std::uint32_t ddNumber, std::uint32_t value);
const LibN2KDD_s* LibN2K_dd(std::uint32_t row);
// Counts of its resolution by which a dictionary row's values start: a value is (code +
// offset) x resolution. 0 for a row whose values start at zero, and for null.
std::int32_t LibN2K_ddOffset(const LibN2KDD_s* dd);
const LibN2KDataType_s* LibN2K_dataType(std::uint32_t dataTypeNumber);
// Class of a data dictionary row's data type (LibN2KDataClass_e); 0 for no row.
std::uint32_t LibN2K_ddClass(const LibN2KDD_s* dd);

const char* LibN2K_manufacturerName(std::uint16_t code);
const char* LibN2K_industryGroupName(std::uint8_t code);
// version: NMEA 2000 edition x 1000, 0xFFFF for the latest.
const char* LibN2K_deviceClassName(std::uint8_t classCode, std::uint16_t version);
const char* LibN2K_deviceFunctionName(std::uint8_t classCode, std::uint8_t functionCode, std::uint16_t version);
// Version index (1-28) of an edition; 0xFFFF gives the latest, an unknown edition the first.
std::uint8_t LibN2K_versionIndex(std::uint16_t version);

// One text per transmit period: "Off", the milliseconds, "Non-Periodic".
std::vector<std::string> LibN2K_txRateTexts();
// Appends a fixed-length text field: trailing blanks dropped (at least one byte kept), then
// the bytes up to the first NUL or 0xFF.
void LibN2K_appendFixedText(std::string& out, const std::uint8_t* bytes, std::uint32_t length);

// Parts of a PGN row.
inline std::uint8_t LibN2K_pgnPeriodIndex(const LibN2KPGN_s& row)
{
    return row.periodAndRange & 0x3F;
}
inline std::uint8_t LibN2K_pgnRangeClass(const LibN2KPGN_s& row)
{
    return row.periodAndRange >> 6;
}
inline std::uint8_t LibN2K_pgnPriority(const LibN2KPGN_s& row)
{
    return row.priorityAndKind >> 4;
}
inline std::uint8_t LibN2K_pgnKind(const LibN2KPGN_s& row)
{
    return row.priorityAndKind & 0x0F;
}
// Transmit period in milliseconds of a period index; 0xFFFF above the table.
std::uint32_t LibN2K_transmitPeriod(std::uint32_t periodIndex);
