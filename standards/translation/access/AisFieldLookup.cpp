/*
 * Locates a field inside an AIS message by walking the message's map rows in order and adding up
 * the table widths of the rows passed over. One lookup goes by repository type and can leave rows
 * out, the other goes by AIS field number; both use the same helpers for a row and its width.
 */
#include "standards/translation/access/AisFieldLookup.h"

#include "standards/tables/AISCursor.h"
#include "standards/tables/LibN2KTables.h"

namespace {

constexpr std::uint32_t kAisBinaryDataField = 3;

const LibN2KAisFieldMap_s* mapRow(const LibN2KAisMessage_s* message, std::uint32_t i)
{
    // A row past the end of the map table gives null, which ends the callers' walks.
    const std::uint32_t row = std::uint32_t { message->firstMapRow } + i;
    return row < N2KTableSize::AIS_FIELD_MAP ? &kN2KAisFieldMap[row] : nullptr;
}

std::uint32_t bitsOf(std::uint32_t aisField)
{
    const LibN2KAisField_s* field = LibN2K_aisFieldRow(aisField);
    return field != nullptr ? field->bits : 0;
}

} // namespace

const LibN2KAisFieldMap_s* LibN2K_findAisMessageField(const LibN2KAisMessage_s* message, std::uint32_t type,
    std::uint32_t* bitOffset, std::uint32_t* position, std::int32_t skipFirst, std::int32_t skipLast)
{
    std::uint32_t offset = 0;
    const LibN2KAisFieldMap_s* found = nullptr;
    if (message != nullptr) {
        for (std::uint32_t i = 0; i < message->fieldCount; ++i) {
            const auto at = static_cast<std::int32_t>(i);
            // The pair 1000 and -1 skips nothing, because no index is at least 1000 and at most
            // -1.
            if (skipFirst <= at && at <= skipLast)
                continue;
            const LibN2KAisFieldMap_s* row = mapRow(message, i);
            if (row == nullptr)
                break;
            if (row->repositoryType == type) {
                if (position != nullptr)
                    *position = i;
                found = row;
                break;
            }
            if (row->aisField != kAisBinaryDataField)
                offset += bitsOf(row->aisField);
        }
    }
    if (bitOffset != nullptr)
        *bitOffset = offset;
    return found;
}

std::uint32_t LibN2K_aisFieldBitOffset(const LibN2KAisMessage_s* message, std::uint32_t aisField)
{
    if (message == nullptr)
        return 0;
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < message->fieldCount; ++i) {
        const LibN2KAisFieldMap_s* row = mapRow(message, i);
        if (row == nullptr)
            return 0;
        if (row->aisField == aisField)
            return offset;
        offset += bitsOf(row->aisField);
    }
    // 0 is also the offset of the first field, so it does not by itself show that the field is
    // missing.
    return 0;
}
