#pragma once
#include <cstdint>

#include "standards/tables/LibN2KRows.h"
#include "standards/tables/generated/N2KTableSizes.h"

// The constant NMEA 2000 tables. The generated ones (tools/generate_n2k_tables.py) hold the
// standard's rows and the system's binding rows; the small fixed ones are written by hand in
// LibN2KFixedTables.cpp. Callers go through the accessors of LibN2K.h and LibN2KBinding.h;
// these declarations are for the accessors and for tests that walk whole tables.

extern const LibN2KPGN_s kN2KPGNs[N2KTableSize::PGNS];
extern const std::uint8_t kN2KDevicePGNRows[N2KTableSize::DEVICE_PGNS];
extern const LibN2KPGNField_s kN2KPGNFields[N2KTableSize::PGN_FIELDS];
extern const LibN2KPGN_s kN2KGroupFunctions[N2KTableSize::GROUP_FUNCTIONS];
extern const LibN2KFieldKind_s kN2KFieldKinds[N2KTableSize::PGN_FIELDS];
extern const LibN2KBitName_s kN2KBitNames[N2KTableSize::BIT_NAMES];
extern const LibN2KDD_s kN2KDataDictionary[N2KTableSize::DATA_DICTIONARY];
extern const std::int32_t kN2KDDOffsets[N2KTableSize::DATA_DICTIONARY];
extern const LibN2KEnum_s kN2KEnums[N2KTableSize::DD_ENUMS];
extern const LibN2KManufacturer_s kN2KManufacturers[N2KTableSize::MANUFACTURERS];
extern const LibN2KDeviceClass_s kN2KDeviceClasses[N2KTableSize::DEVICE_CLASSES];
extern const LibN2KDeviceFunction_s kN2KDeviceFunctions[N2KTableSize::DEVICE_FUNCTIONS];

extern const LibN2KRepositoryType_s kN2KRepositoryTypes[N2KTableSize::REPOSITORY_TYPES];
extern const LibN2KReferenceKind_s kN2KReferenceKinds[N2KTableSize::REFERENCE_KINDS];
extern const LibN2KReferenceValue_s kN2KReferenceValues[N2KTableSize::REFERENCE_VALUES];
extern const std::int32_t kN2KReferenceNumbers[N2KTableSize::REFERENCE_VALUES];
extern const LibN2KFieldRepoMap_s kN2KFieldRepositoryMap[N2KTableSize::REPOSITORY_MAP];
extern const LibN2KAisMessage_s kN2KAisMessages[N2KTableSize::AIS_MESSAGES];
extern const LibN2KAisFieldMap_s kN2KAisFieldMap[N2KTableSize::AIS_FIELD_MAP];
extern const LibN2KAisField_s kN2KAisFields[N2KTableSize::AIS_FIELDS];
extern const LibN2KAisRange_s kN2KAisRanges[N2KTableSize::AIS_RANGES];
extern const LibN2KAisConversion_s kN2KAisConversions[N2KTableSize::AIS_CONVERSIONS];

// Hand-written fixed tables.
inline constexpr std::uint32_t kN2KDataTypeCount = 20;
inline constexpr std::uint32_t kN2KPeriodCount = 20;
inline constexpr std::uint32_t kN2KVersionCount = 27;
inline constexpr std::uint32_t kN2KPropFieldCount = 14;
extern const LibN2KDataType_s kN2KDataTypes[kN2KDataTypeCount];
extern const std::uint32_t kN2KTransmitPeriods[kN2KPeriodCount];
extern const std::uint32_t kN2KRangeMasks[4];
extern const LibN2KVersion_s kN2KVersions[kN2KVersionCount];
extern const char* const kN2KIndustryGroups[8];
extern const std::uint8_t kN2KPropFieldBits[kN2KPropFieldCount];
extern const LibN2KStatusLetter_s kN2KStatusLetters[3];
