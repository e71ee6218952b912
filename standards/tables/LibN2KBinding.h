#pragma once
#include <cstdint>
#include <string>

#include "standards/tables/LibN2KRows.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"

// Accessors of the tables that bind the NMEA 2000 standard to the repository of decoded
// values: the repository data types (the RD_ vocabulary), their reference kinds and values,
// the map from PGN fields to repository data types, the proprietary status layout and the
// status letters. Row accessors return a constant row or null and never throw.

inline constexpr std::uint32_t kRepositoryTypeCount = 255;
inline constexpr std::uint8_t kNoReference = 0xFF;

const LibN2KFieldRepoMap_s* LibN2K_findFieldRepositoryMap(std::uint32_t pgn, std::uint32_t fieldNumber);
const LibN2KRepositoryType_s* LibN2K_repositoryType(int index);
// The data dictionary row of a type (high 10 bits of its first word); null without one.
const LibN2KDD_s* LibN2K_ddOfRepositoryType(const LibN2KRepositoryType_s* type);
inline std::uint16_t LibN2K_repositoryFlags(const LibN2KRepositoryType_s& type)
{
    return type.ddAndFlags & 0x3F;
}
// Description of rows 0-254.
const char* LibN2K_dataTypeDescription(int index);
// The type's "RD_" name, followed by the name of the reference value when one is given.
void LibN2K_repositoryTypeName(std::string& out, int index, std::uint8_t referenceValue);
std::string LibN2K_repositoryTypeName(int index, std::uint8_t referenceValue);

const LibN2KReferenceKind_s* LibN2K_referenceKindRange(int kind);
// Entry of the parallel reference number table: kind 0 gives the null reference; kinds 1-5
// the first entry of the kind equal to the value's low byte.
const std::int32_t* LibN2K_findReferenceValue(int kind, std::uint32_t value);
// The reference value row of that entry.
const LibN2KReferenceValue_s* LibN2K_referenceValueRow(int kind, std::uint32_t value);
std::uint32_t LibN2K_maxInstance(std::uint32_t repositoryType);

std::uint8_t LibN2K_propFieldBits(int position);
std::uint32_t LibN2K_propFieldOffset(int count);
std::uint32_t LibN2K_propFieldCount();

std::uint8_t LibN2K_statusLetterValue(char letter);
char LibN2K_statusValueLetter(std::uint32_t value);

const LibN2KAisConversion_s* LibN2K_aisConversion(int row);
