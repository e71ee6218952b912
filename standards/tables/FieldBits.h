#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"
#include "standards/tables/LibN2KRows.h"

struct ByteZoz;

// Extraction of fields from payload bytes and their insertion. NMEA 2000 fields are
// little-endian, bit 0 being the least significant bit of the first byte; ITU AIS payloads
// are big-endian, most significant bit first. Readers touch exactly the bytes that hold the
// field: bit offset / 8 up to the byte of the field's last bit.

// Little-endian bit field of 1-56 bits; with checkNotAvailable all ones reads as status 4 and
// all ones - 1 as status 2. Over 56 bits: value 0, status 4.
void fieldBitsToValue(FieldValue* v, int bits, const std::uint8_t* bytes, int bitOffset, bool checkNotAvailable);
// Status of the top codes of a valid unsigned field of 2-56 bits, as far as the field's top
// codes (LibN2KTopCodes_e) say they are no values: all ones is "not available", all ones - 1
// "out of range" (a 2-bit lookup that names only 0 and 1 has neither a 2 nor a 3). A 1-bit
// field keeps both codes as values; other statuses are left as they are.
void fieldTopCodesToStatus(FieldValue* v, int bits, std::uint8_t topCodes);
// Whole-byte little-endian integer of a data dictionary row's type: signed types are
// sign-extended; the top codes mean not available (4), out of range (2) and reserved (10).
// Exponent and multiplier come from the row.
void Repos_decodeIntegerField(
    FieldValue* v, const LibN2KDD_s* dd, const std::uint8_t* bytes, int bits, std::uint32_t bitOffset);
// Adds the dictionary row's offset (LibN2K_ddOffset) to a usable value read from its codes; a
// status code is left as it is.
void fieldOffsetToValue(FieldValue* v, const LibN2KDD_s* dd);
// Big-endian bit field of up to 56 bits; 0 bits leaves the record untouched.
void fieldBitsReversedToValue(FieldValue* v, int bits, const std::uint8_t* bytes, int bitOffset, bool isSigned);
// Little-endian field of at most 32 bits; bitOffset % 8 + bits must not exceed 32.
std::uint32_t readBits32(const std::uint8_t* bytes, std::uint32_t bitOffset, std::uint32_t bits);
// Big-endian field of 1-56 bits, unsigned.
std::int64_t readBitsReversed(const std::uint8_t* bytes, int bitOffset, int bits);

// Writes the value's low bits little-endian, keeping the other bits of the bytes touched, and
// raises the buffer's length to cover them. A field that does not fit the buffer's capacity is
// not written.
void valueToFieldBits(ByteZoz* buffer, const FieldValue* v, int bits, int bitOffset);
// The same, most significant bit first, for up to 56 bits.
void writeBitsReversed(ByteZoz* buffer, const std::int64_t* value, int bits, int bitOffset);
// Sign extension of an n-byte little-endian value held in 8 bytes.
std::int64_t signExtendBytes(std::int64_t value, std::uint32_t byteCount);
