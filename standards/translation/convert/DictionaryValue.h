#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"

// Brings physical quantities into the resolution of a repository data type's data dictionary
// row, the form in which both repositories and the decoded-item sink carry values.

// The value as a plain number (value x multiplier x 10^exponent); 0 for an unusable value.
double DictionaryValue_number(const FieldValue* v);
// Sets v to number in the dictionary resolution of the repository data type (rounded to the
// nearest step), keeping v's status. false, with v untouched, when the type has no dictionary
// row.
bool DictionaryValue_set(FieldValue* v, std::int32_t repositoryType, double number);

// The NMEA 0183 unit conversion codes of the unit letter table and the NMEA 2000 unit each one
// reaches: 1 degrees and 3 degrees per minute to radians (per second), 4 fathoms, 5 feet,
// 6 inches and 7 nautical miles to metres, 10 bar and 11 inches of mercury to pascal,
// 12 knots, 13 km/h and 14 mph to metres per second, 15 degrees Celsius to kelvin; 0 and 9
// (metres, elapsed seconds) and unknown codes leave the number as it is.
double N183Unit_toStandard(std::uint32_t conversion, double number);
// The way back, for writing sentences.
double N183Unit_fromStandard(std::uint32_t conversion, double number);
