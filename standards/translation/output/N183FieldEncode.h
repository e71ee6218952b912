#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"

struct N183Controller;

// Writes one value into the sentence being built, at the field record's data position (and
// its unit-letter, validity and direction fields), converted from the NMEA 2000 unit to the
// field's NMEA 0183 unit. 0, QVN_TR_FIELD_EMPTY when there is no usable value (the letters
// are still written), QVN_ERR_TR_ANGLE_RANGE, or a builder failure.
int N183Field_encode(N183Controller* controller, const std::uint8_t* field, std::uint32_t position,
    std::uint32_t unitRow, const FieldValue* value);
// A number with at most decimals decimals (trailing zeros and a bare point dropped), or, for
// negative decimals -w, an integer of exactly w digits. false when it needs more than 10 digits.
bool N183Text_formatNumber(double number, std::int32_t decimals, char* out, std::uint32_t size);
