#pragma once
// Walks the field definitions of a PGN over a payload, the way the message model's field
// list does, and decodes each field with the standards library: test-side only, so that the
// tables and decoders can be run over real traffic before the message model exists. A field
// that would reach past the payload ends the walk.

#include <cstdint>
#include <string>

#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/ValueText.h"
#include "standards/tables/generated/N2KTableSizes.h"

namespace n2kwalk {

inline constexpr std::uint16_t kReservedRow = 1;
inline constexpr std::uint16_t kDscAddressRow = 12;
inline constexpr std::uint16_t kDscSymbolStringRow = 15;
inline constexpr std::uint16_t kBinaryBitFieldRow = 141;
inline constexpr std::uint16_t kManufacturerCodeRow = 171;
inline constexpr std::uint16_t kAisSpareRow = 307;

struct Field {
    const LibN2KPGNField_s* row;
    const LibN2KDD_s* dd;
    std::uint32_t bitOffset;
    std::uint32_t bits;
    FieldValue value;
    bool hasValue;
};

// Bits a field takes at pos; 0xFFFFFFFF when it cannot be known.
inline std::uint32_t fieldWidth(const LibN2KPGN_s& pgn, const LibN2KPGNField_s& f, const LibN2KDD_s& dd,
    const std::uint8_t* data, std::uint32_t length, std::uint32_t pos)
{
    const std::uint32_t payloadBits = length * 8;
    if (f.typedByField)
        return dd.dataType == N2KDT_CH8OR16 ? 8u * data[pos / 8] : 0u;
    if (dd.row == kBinaryBitFieldRow) {
        // Raw data: the rest of the payload.
        (void)pgn;
        return payloadBits - pos;
    }
    if (dd.dataType == N2KDT_CH8OR16) {
        const std::uint8_t l = data[pos / 8];
        if (l == 0xFF)
            return f.bitLength;
        if (dd.row == kDscSymbolStringRow && l == 20 && f.bitLength == 144)
            return 144;
        return 8u * l;
    }
    if (f.bitLength == 0xFFFF)
        return 0xFFFFFFFF;
    return f.bitLength;
}

inline void decodeValue(const LibN2KPGN_s& pgn, Field& out, const std::uint8_t* data)
{
    const LibN2KDD_s& dd = *out.dd;
    out.hasValue = false;
    if (dd.row == kReservedRow || dd.row == kAisSpareRow || dd.bitLength == 0 || dd.row == kBinaryBitFieldRow)
        return;
    const LibN2KFieldRepoMap_s* map = LibN2K_findFieldRepositoryMap(pgn.pgn, out.row->fieldNumber);
    const bool check = map ? map->nullCheck != 0 : false;
    if (dd.dataType == N2KDT_BITS || dd.dataType == N2KDT_BITS0) {
        fieldBitsToValue(&out.value, static_cast<int>(dd.bitLength), data, static_cast<int>(out.bitOffset), check);
        out.hasValue = true;
    } else if (dd.dataType >= 9 && dd.dataType <= 19) {
        Repos_decodeIntegerField(&out.value, &dd, data, static_cast<int>(dd.bitLength), out.bitOffset);
        out.hasValue = true;
    }
}

// The text the message window would show for a decoded field.
inline std::string fieldText(const Field& f, const std::uint8_t* data, std::uint32_t length)
{
    const LibN2KDD_s& dd = *f.dd;
    const std::uint32_t byteIndex = f.bitOffset / 8;
    if (dd.dataType == N2KDT_CHAR8) {
        if (f.bitOffset % 8 != 0)
            return std::string();
        if (dd.row == kDscAddressRow)
            return Repos_dscAddressToText(data + byteIndex, f.bits / 8);
        return Repos_asciiToString(data + byteIndex, f.bits / 8);
    }
    if (dd.dataType == N2KDT_CH8OR16)
        return f.bitOffset % 8 == 0 ? Repos_stringLauToText(data + byteIndex, length - byteIndex) : std::string();
    if (dd.row == kBinaryBitFieldRow)
        return byteIndex == length ? "Empty data array"
                                   : Repos_bytesToHexText(data + byteIndex, length - byteIndex, "", " ");
    if (dd.row == kManufacturerCodeRow) {
        FieldValue v {};
        fieldBitsToValue(&v, static_cast<int>(dd.bitLength), data, static_cast<int>(f.bitOffset), false);
        return std::string(LibN2K_manufacturerName(static_cast<std::uint16_t>(v.value))) + " ("
            + FieldValue_toText(&v, -1) + ")";
    }
    if (!f.hasValue)
        return std::string();
    return LibN2K_fieldToText(&f.value, &dd, true, false);
}

// Calls visit(field) for every field of the message that lies inside the payload.
template <typename Visit>
void walk(std::uint32_t pgnNumber, const std::uint8_t* data, std::uint32_t length, Visit&& visit)
{
    const LibN2KPGN_s& pgn = *LibN2K_findPGN(pgnNumber);
    const std::uint32_t payloadBits = length * 8;
    std::uint32_t pos = 0;
    std::uint32_t def = 0;
    std::uint32_t repeats = 255; // none met yet
    std::uint32_t groupStart = 0;
    std::uint32_t groupSize = 0;
    while (def < pgn.fieldCount && pos < payloadBits) {
        const LibN2KPGNField_s& row = pgn.firstField[def];
        const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
        if (dd == nullptr)
            return;
        const std::uint32_t width = fieldWidth(pgn, row, *dd, data, length, pos);
        if (width == 0xFFFFFFFF || pos + width > payloadBits)
            return;
        if (repeats == 255 && row.repeatGroupSize != 0) {
            groupStart = def;
            groupSize = row.repeatGroupSize;
            repeats = 254; // until the payload ends
            const LibN2KPGNField_s* countRow
                = row.repeatCountField != 0xFF ? LibN2K_findPGNField(&pgn, row.repeatCountField) : nullptr;
            if (countRow != nullptr && countRow->bitOffset != 0xFFFF && countRow->bitOffset / 8 < length) {
                repeats = data[countRow->bitOffset / 8];
                if (repeats == 0 || repeats == 255)
                    return; // an empty group ends the list
            }
        }
        Field f { &row, dd, pos, width, {}, false };
        decodeValue(pgn, f, data);
        visit(f);
        pos += width;
        ++def;
        if (repeats != 0 && repeats != 255 && def == groupStart + groupSize) {
            --repeats;
            if (repeats != 0)
                def = groupStart;
        }
    }
}

} // namespace n2kwalk
