/*
 * Looks up rows in the constant tables that tie PGN fields to repository types, reference values,
 * status bits and AIS conversions. A map row found by PGN and field number names a repository
 * type; the type's row leads on to a dictionary row through ddAndFlags and to named reference
 * values through referenceKind. Row lookups answer an index outside their table with null. The
 * tables are only read, so calls may come in any order.
 */
#include "standards/tables/LibN2KBinding.h"

#include <algorithm>
#include <utility>

#include "common/format/SafeFormat.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KTables.h"

const LibN2KFieldRepoMap_s* LibN2K_findFieldRepositoryMap(std::uint32_t pgn, std::uint32_t fieldNumber)
{
    // The rows are sorted by PGN, then field number, with one row per field: a bisection finds
    // the same row a walk would, and this runs for every decoded field.
    const LibN2KFieldRepoMap_s* first = kN2KFieldRepositoryMap;
    const LibN2KFieldRepoMap_s* last = kN2KFieldRepositoryMap + N2KTableSize::REPOSITORY_MAP;
    const LibN2KFieldRepoMap_s* row = std::lower_bound(first, last, std::make_pair(pgn, fieldNumber),
        [](const LibN2KFieldRepoMap_s& r, const std::pair<std::uint32_t, std::uint32_t>& key) {
            // The PGN decides first and the field number only within one PGN, so (127250, 1) falls
            // between (127250, 0) and (127251, 0).
            return r.pgn != key.first ? r.pgn < key.first : r.fieldNumber < key.second;
        });
    // The bisection gives the first row not below the key, which may be the end or another field's
    // row. The end test must come before the row is read.
    return (row != last && row->pgn == pgn && row->fieldNumber == fieldNumber) ? row : nullptr;
}

const LibN2KRepositoryType_s* LibN2K_repositoryType(int index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= N2KTableSize::REPOSITORY_TYPES)
        return nullptr;
    return &kN2KRepositoryTypes[index];
}

const LibN2KDD_s* LibN2K_ddOfRepositoryType(const LibN2KRepositoryType_s* type)
{
    if (type == nullptr)
        return nullptr;
    // A row is a valid dictionary reference only below the dictionary's end.
    if (type->ddAndFlags >= (N2KTableSize::DATA_DICTIONARY << 6))
        return nullptr;
    // The shift drops the six flag bits: 0x0085 is row 2 with flags 5.
    return LibN2K_dd(type->ddAndFlags >> 6);
}

const char* LibN2K_dataTypeDescription(int index)
{
    const LibN2KRepositoryType_s* type = LibN2K_repositoryType(index);
    return type ? type->description : "";
}

void LibN2K_repositoryTypeName(std::string& out, int index, std::uint8_t referenceValue)
{
    const LibN2KRepositoryType_s* type = LibN2K_repositoryType(index);
    if (type == nullptr) {
        out = "Error - Repository data type NULL";
        return;
    }
    // The name replaces the old content of out before anything is appended. It stays alone for
    // kNoReference or reference kind 0; an unmatched value 9 adds " (Ref. error = Unknown(9))".
    out = type->name;
    if (referenceValue == kNoReference || type->referenceKind == 0)
        return;
    const LibN2KReferenceValue_s* reference
        = LibN2K_referenceValueRow(static_cast<int>(type->referenceKind), referenceValue);
    if (reference != nullptr) {
        out += ' ';
        out += reference->name;
    } else {
        out += formatString(" (Ref. error = Unknown(%d))", static_cast<int>(referenceValue));
    }
}

std::string LibN2K_repositoryTypeName(int index, std::uint8_t referenceValue)
{
    std::string text;
    LibN2K_repositoryTypeName(text, index, referenceValue);
    return text;
}

const LibN2KReferenceKind_s* LibN2K_referenceKindRange(int kind)
{
    if (kind < 0 || static_cast<std::uint32_t>(kind) >= N2KTableSize::REFERENCE_KINDS)
        return nullptr;
    return &kN2KReferenceKinds[kind];
}

const std::int32_t* LibN2K_findReferenceValue(int kind, std::uint32_t value)
{
    const LibN2KReferenceKind_s* range = LibN2K_referenceKindRange(kind);
    if (range == nullptr)
        return nullptr;
    if (kind == 0)
        return &kN2KReferenceNumbers[0];
    // Only the low byte is compared, so 0x103 looks for 3. The walk stays inside the kind's own
    // rows, since another kind may use the same number.
    const std::int32_t key = static_cast<std::int32_t>(value & 0xFF);
    for (std::uint32_t i = range->firstRow; i < static_cast<std::uint32_t>(range->firstRow) + range->count; ++i) {
        if (kN2KReferenceNumbers[i] == key)
            return &kN2KReferenceNumbers[i];
    }
    return nullptr;
}

const LibN2KReferenceValue_s* LibN2K_referenceValueRow(int kind, std::uint32_t value)
{
    const std::int32_t* entry = LibN2K_findReferenceValue(kind, value);
    // The entry's distance from the start of the number table is the row in the value table, so
    // both must keep the same order.
    return entry ? &kN2KReferenceValues[entry - kN2KReferenceNumbers] : nullptr;
}

std::uint32_t LibN2K_maxInstance(std::uint32_t repositoryType)
{
    return repositoryType == RD_FluidLevel ? 15 : 252;
}

std::uint8_t LibN2K_propFieldBits(int position)
{
    if (position < 0 || static_cast<std::uint32_t>(position) >= kN2KPropFieldCount)
        return 0;
    return kN2KPropFieldBits[position];
}

// Sums the widths of the fields before a position: for 3 it is 11 + 2 + 3 = 16. A position outside
// the layout gives 0, the same as the first field.
std::uint32_t LibN2K_propFieldOffset(int count)
{
    if (count < 0 || static_cast<std::uint32_t>(count) >= kN2KPropFieldCount)
        return 0;
    std::uint32_t offset = 0;
    for (int i = 0; i < count; ++i)
        offset += kN2KPropFieldBits[i];
    return offset;
}

std::uint32_t LibN2K_propFieldCount()
{
    return kN2KPropFieldCount;
}

// Case matters, and an unlisted letter gives 7, which no row uses.
std::uint8_t LibN2K_statusLetterValue(char letter)
{
    for (const LibN2KStatusLetter_s& pair : kN2KStatusLetters) {
        if (pair.letter == letter)
            return pair.value;
    }
    return 7;
}

char LibN2K_statusValueLetter(std::uint32_t value)
{
    for (const LibN2KStatusLetter_s& pair : kN2KStatusLetters) {
        if (pair.value == value)
            return pair.letter;
    }
    return 0;
}

const LibN2KAisConversion_s* LibN2K_aisConversion(int row)
{
    if (row < 0 || static_cast<std::uint32_t>(row) >= N2KTableSize::AIS_CONVERSIONS)
        return nullptr;
    return &kN2KAisConversions[row];
}
