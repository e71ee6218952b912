#pragma once
#include <cstdint>
#include <string>

#include "standards/tables/FieldValue.h"
#include "standards/tables/LibN2KRows.h"

// Texts of decoded NMEA 2000 values as the message windows and the repository show them.
// Texts are single-byte (code page 1252): the degree sign is the byte 0xB0. Nothing here
// throws; unusable values give their status text and malformed input a fixed error text.

// The field's text chosen by its dictionary row: number, unit and enumeration meaning;
// degrees and minutes; dates; times of day. "converted" gives only a number in the units
// mariners read (degrees Celsius, nautical miles, knots, psi, degrees), empty where there is
// no such form.
std::string LibN2K_fieldToText(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit, bool converted);
// Decimal text; decimals -1 keeps the value's own exponent.
std::string FieldValue_toText(const FieldValue* v, std::int8_t decimals);
std::string LibN2K_enumText(std::uint32_t ddNumber, const FieldValue* v);
std::string LibN2K_ddUnitName(const LibN2KDD_s* dd);
void LibN2K_appendUnit(const LibN2KDD_s* dd, std::string& text, bool withUnit);
std::string LibN2K_valueWithUnits(const FieldValue* v, const LibN2KDD_s* dd, bool withUnit);
std::string LibN2K_radiansToDegreesText(const FieldValue* v, bool withUnit);

// prefix and separator may be null (nothing).
std::string Repos_bytesToHexText(
    const std::uint8_t* bytes, std::uint32_t length, const char* prefix, const char* separator);
std::string Repos_bytesToDecimalText(
    const std::uint8_t* bytes, std::uint32_t length, const char* prefix, const char* separator);
// The bytes up to the length or the first byte with its top bit set.
std::string Repos_asciiToString(const std::uint8_t* bytes, std::uint32_t length);
// A text field of the payload: the bytes up to the first NUL or 0xFF, trailing blanks dropped.
// Empty when the field holds no text.
std::string Repos_terminatedText(const std::uint8_t* bytes, std::uint32_t length);
std::string Repos_bytesToString(const std::uint8_t* bytes, std::uint32_t length);
// A length-and-encoding prefixed string of a buffer of bufferSize bytes.
std::string Repos_stringLauToText(const std::uint8_t* bytes, std::uint32_t bufferSize);
// A 5-byte DSC address as ten decimal digits.
std::string Repos_dscAddressToText(const std::uint8_t* bytes, std::uint32_t length);
// Binary digits of the value's low bitCount bits (at most 64) into out (65 bytes).
void Repos_bitsToText(char* out, const FieldValue* v, std::uint32_t bitCount, bool keepLeadingZeros);
// hh:mm:ss, with .mmm when the milliseconds are not 0, of a value in seconds.
std::string Repos_timeOfDayText(const FieldValue* v);
