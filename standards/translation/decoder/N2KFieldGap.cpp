/*
 * Works out where a field without its own bit offset starts, by adding the lengths of the fields
 * the database left out before it.
 */
#include "standards/translation/decoder/N2KFieldGap.h"

#include "standards/tables/LibN2K.h"
#include "standards/translation/decoder/N2KFieldRecord.h"

std::uint32_t N2KFieldGap_bits(std::uint32_t pgn, std::uint32_t from, std::uint32_t to)
{
    if (from >= to)
        return 0;
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    // The number is compared again, so a row for a different PGN counts as not defined.
    if (row == nullptr || row->pgn != pgn)
        return kN2KGapUnknown;
    std::uint32_t bits = 0;
    for (std::uint32_t number = from; number < to; ++number) {
        const LibN2KPGNField_s* field = LibN2K_findPGNField(row, number);
        if (field == nullptr || field->bitLength == kN2KVariableLength)
            return kN2KGapUnknown;
        bits += field->bitLength;
    }
    return bits;
}

std::uint64_t N2KFieldGap_follow(std::uint32_t pgn, std::int32_t last, std::uint32_t number, std::uint64_t end)
{
    if (end >= kN2KNoPosition)
        return kN2KNoPosition;
    const auto first = static_cast<std::uint32_t>(last + 1);
    // Covers the directly following field and a new repetition, whose first field has a lower
    // number than the last one.
    if (last < 0 || number <= first)
        return end;
    const std::uint32_t gap = N2KFieldGap_bits(pgn, first, number);
    return gap == kN2KGapUnknown ? kN2KNoPosition : end + gap;
}
