// GENERATED FILE - do not edit. Made by tools/generate_n0183_tables.py from
// gpsd-NMEA.adoc (BSD-2-Clause) and pynmea2-sentences.json (MIT) of the public NMEA 0183
// data, and the field rows and vocabularies written out in that script.

#pragma once
#include <cstdint>

namespace N0183TableSize {
inline constexpr std::uint32_t SENTENCES = 193;
inline constexpr std::uint32_t FIELDS = 249;
inline constexpr std::uint32_t DATA_TYPES = 55;
inline constexpr std::uint32_t UNIT_TYPES = 36;
}
