// GENERATED FILE - do not edit. Made by tools/generate_n2k_tables.py from
// canboat.json (Apache-2.0) and nmea2000-appendix-b-v1300.json of the public NMEA 2000
// data, and the binding tables written out in that script. Row counts of the tables.

#pragma once
#include <cstdint>

namespace N2KTableSize {
inline constexpr std::uint32_t PGNS = 198;
inline constexpr std::uint32_t DEVICE_PGNS = 165;
inline constexpr std::uint32_t PGN_FIELDS = 1947;
inline constexpr std::uint32_t DATA_DICTIONARY = 372;
inline constexpr std::uint32_t DD_ENUMS = 1008;
inline constexpr std::uint32_t MANUFACTURERS = 283;
inline constexpr std::uint32_t DEVICE_CLASSES = 20;
inline constexpr std::uint32_t DEVICE_FUNCTIONS = 107;
inline constexpr std::uint32_t REPOSITORY_TYPES = 255;
inline constexpr std::uint32_t REPOSITORY_MAP = 382;
inline constexpr std::uint32_t REFERENCE_VALUES = 32;
inline constexpr std::uint32_t REFERENCE_KINDS = 6;
inline constexpr std::uint32_t AIS_MESSAGES = 28;
inline constexpr std::uint32_t AIS_FIELD_MAP = 204;
inline constexpr std::uint32_t AIS_FIELDS = 69;
inline constexpr std::uint32_t AIS_RANGES = 16;
inline constexpr std::uint32_t AIS_CONVERSIONS = 16;
inline constexpr std::uint32_t GROUP_FUNCTIONS = 7;
inline constexpr std::uint32_t BIT_NAMES = 99;
}

// The maker's own manufacturer code (the registry row named "Quorvelin").
inline constexpr std::uint16_t N2K_MAKER_MANUFACTURER_CODE = 273;
