#pragma once
#include <cstdint>

// The fixed-point value of every decoded NMEA quantity: an integer in units of
// multiplier x 10^exponent (a multiplier m below -1 means 10^exponent / -m), with a status
// that travels with it. Integers keep exactly the resolution the standard gives a field, and
// "not available", "out of range" and errors survive arithmetic: operations on a value that
// is not usable leave it as it is. Plain functions over caller-owned records; none allocates.
struct FieldValue {
    std::int64_t value;
    std::int8_t decimalExponent;
    std::int8_t multiplier; // 0 marks a value that may not be used
    std::int32_t status; // FieldStatus_e
};

enum FieldStatus_e : std::int32_t {
    FIELD_VALID = 0,
    FIELD_DERIVED = 1,
    FIELD_OUT_OF_RANGE = 2,
    FIELD_INVALID = 3,
    FIELD_NOT_AVAILABLE = 4,
    FIELD_TIME_OUT = 5,
    FIELD_ERROR = 6,
    FIELD_SIGN_ERROR = 7,
    FIELD_MULTIPLIER_ZERO = 8,
    FIELD_OVERFLOW = 9,
    FIELD_RESERVED = 10,
    FIELD_N183_UNITS_INCORRECT = 11,
    FIELD_N183_UNITS_MISSING = 12,
    FIELD_NO_DATA_YET = 13,
    FIELD_BAD_STATUS_ACCESS = 14,
};

// 10^0 .. 10^16: rescaling by more than 16 places is an overflow.
inline constexpr int kFieldValueMaxScale = 16;
std::int64_t FieldValue_powerOfTen(int exponent);

void FieldValue_initNotAvailable(FieldValue* v);
// number at exponent 0, then rescaled to exponent when that is not 0.
void FieldValue_initScaled(FieldValue* v, std::int32_t number, std::int8_t exponent);
void FieldValue_initWithExponent(
    FieldValue* v, std::int32_t number, std::int8_t numberExponent, std::int8_t targetExponent);
// Valid or derived, with a multiplier that is not 0. Out of range is not usable: texts show
// the status, arithmetic leaves the value alone and the repository treats it as no value.
bool FieldValue_isUsable(const FieldValue* v);
bool FieldStatus_isUsable(std::int32_t status);
const char* FieldStatus_text(std::int32_t status);
// A multiplier of 0 reads "Multipler set to zero" whatever the status.
const char* FieldValue_statusText(const FieldValue* v);

void FieldValue_rescale(FieldValue* v, std::int8_t exponent);
void FieldValue_setResolution(FieldValue* v, std::int8_t exponent, std::int8_t multiplier);
// Rescales other to v's exponent (other is changed), then adds or subtracts it.
void FieldValue_add(FieldValue* v, FieldValue* other);
void FieldValue_subtract(FieldValue* v, FieldValue* other);
void FieldValue_addNumber(FieldValue* v, std::uint32_t number, std::int8_t exponent);
void FieldValue_subtractNumber(FieldValue* v, std::uint32_t number, std::int8_t exponent);
void FieldValue_multiply(FieldValue* v, std::int32_t factor);
// value x factor / divisor, rounded half away from zero. A product beyond the int64 range
// gives status 2 with the value held at the range's end of the product's sign.
void FieldValue_mulDiv(FieldValue* v, std::int32_t factor, std::uint32_t divisor);
void FieldValue_sqrt(FieldValue* v);
// Folds once into [minimum, maximum] (whole units).
void FieldValue_wrap(FieldValue* v, std::int32_t minimum, std::int32_t maximum);
void FieldValue_clamp(FieldValue* v, std::int32_t minimum, std::int32_t maximum);
// Caps at the valid maximum of data types 9-18 with status 2.
void FieldValue_clampToType(FieldValue* v, std::uint32_t dataType);
// Decimal text to a value: 0, QVN_ERR_PARSE_NO_TEXT for no text, QVN_ERR_PARSE_BAD_CHARACTER for a character that is not a digit,
// a point or a leading minus (status 6).
int FieldValue_parse(const char* text, FieldValue* v);
