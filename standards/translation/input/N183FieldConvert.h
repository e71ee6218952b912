#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"

struct N183Parser;

// Byte positions of an NMEA 0183 field record of the database.
enum N183FieldByte_e : std::uint32_t {
    N183F_POSITION = 0,
    N183F_DATA_TYPE = 1,
    N183F_UNIT_ROW = 2,
    N183F_UNIT_FIELD = 3,
    N183F_REPOSITORY_TYPE = 4,
    N183F_DECIMALS = 5,
    N183F_VALIDITY_FIELD = 6,
    N183F_FLAGS = 7,
};

inline constexpr std::uint8_t kN183FieldNone = 0xFF;
inline constexpr std::uint8_t kN183FlagCritical = 0x80;
inline constexpr std::uint8_t kN183FlagCountsValid = 0x40;
inline constexpr std::uint8_t kN183FlagChainedUnits = 0x20;

// Fixed-width decimal integer of at most width characters (a leading '-' counts).
// QVN_ERR_TR_SHORT_FIELD for an empty text, QVN_ERR_TR_MALFORMED_FIELD for a non-digit or a text
// longer than width; a lone '-' reads as 0 with *valid false.
int N183Text_parseInteger(const char* text, std::uint32_t width, std::int32_t* value, bool* valid);

// Converts the field the record describes, at its own position in the parser's current
// sentence, into a value in the NMEA 2000 unit and the dictionary resolution of the record's
// repository data type. Unit letters choose the unit and set the reference value of the data
// type's reference kind in the parser's keys; latitudes and GNSS quality fields also store
// the GNSS system type. 0 with the value's status telling what was had (4 for an empty field,
// 12 for a missing unit letter, 3 for a field whose status letter is not "A"), or
// QVN_ERR_TR_UNIT_LETTER, QVN_ERR_TR_MALFORMED_FIELD, QVN_ERR_TR_SHORT_FIELD.
int N183Field_convert(N183Parser* parser, const std::uint8_t* field, std::uint32_t position, FieldValue* out);

// The current reference value of a reference kind in the sentence: 0 for kind 0, 255 for a
// kind no unit letter has set.
std::uint8_t N183Parser_reference(const N183Parser* parser, std::uint32_t kind);
void N183Parser_setReference(N183Parser* parser, std::uint32_t kind, std::uint8_t value);
// The reference kind of a repository data type; 0 for none.
std::uint32_t N183_referenceKind(std::uint32_t repositoryType);
