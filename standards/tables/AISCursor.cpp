/*
 * Looks up how an AIS message maps to repository types, using the constant AIS tables. Finding a
 * message selects its row and first mapped field, selecting a field moves within that message, and
 * the getters read the selected rows, giving a neutral value when nothing is selected. The cursor
 * is the only state, and the tables are never changed. Finding a message leaves the two flags and
 * the source byte alone, so a new cursor needs a reset first.
 */
#include "standards/tables/AISCursor.h"

#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

namespace {

constexpr std::uint8_t kFlagUnknown = 0x80;

// Sets the three field pointers together so that they always describe the same mapped field; a
// null row clears them all.
void selectMapRow(AISCursor* c, const LibN2KAisFieldMap_s* row)
{
    c->mapRow = row;
    c->field = row ? LibN2K_aisFieldRow(row->aisField) : nullptr;
    c->dd = row ? LibN2K_ddOfRepositoryType(LibN2K_repositoryType(static_cast<int>(row->repositoryType))) : nullptr;
}

} // namespace

const LibN2KAisField_s* LibN2K_aisFieldRow(std::uint32_t index)
{
    return index < N2KTableSize::AIS_FIELDS ? &kN2KAisFields[index] : nullptr;
}

const LibN2KAisRange_s* LibN2K_aisRangeRow(std::uint32_t index)
{
    return index < N2KTableSize::AIS_RANGES ? &kN2KAisRanges[index] : nullptr;
}

void AISCursor_reset(AISCursor* c)
{
    c->message = nullptr;
    c->mapRow = nullptr;
    c->field = nullptr;
    c->dd = nullptr;
    c->messageId = 0;
    c->part = 0;
    c->binaryFlag = kFlagUnknown;
    c->destinationIndicator = kFlagUnknown;
    c->sourceByte = 0;
}

void AISCursor_findMessage(AISCursor* c, std::uint8_t messageId, std::uint8_t part)
{
    // The id and part are recorded even when no row is found, so AISCursor_isValid is the test for
    // success.
    c->messageId = messageId;
    c->part = part;
    c->message = nullptr;
    selectMapRow(c, nullptr);
    if (part > 1)
        return;
    for (std::uint32_t i = 0; i < N2KTableSize::AIS_MESSAGES; ++i) {
        if (kN2KAisMessages[i].messageId != messageId)
            continue;
        // Relies on the two rows of a message being adjacent. If part 1 lands on a row with
        // another id, the message stays null.
        const std::uint32_t row = i + part;
        // Only a message with two rows has a part 1.
        if (row < N2KTableSize::AIS_MESSAGES && kN2KAisMessages[row].messageId == messageId) {
            c->message = &kN2KAisMessages[row];
            if (c->message->fieldCount > 0)
                selectMapRow(c, &kN2KAisFieldMap[c->message->firstMapRow]);
        }
        return;
    }
}

bool AISCursor_isValid(const AISCursor* c)
{
    return c->message != nullptr;
}

void AISCursor_selectField(AISCursor* c, std::uint32_t k)
{
    // An index out of range keeps the earlier selection rather than clearing it.
    if (c->message == nullptr || k >= c->message->fieldCount)
        return;
    selectMapRow(c, &kN2KAisFieldMap[c->message->firstMapRow + k]);
}

std::uint32_t AISCursor_fieldCount(const AISCursor* c)
{
    return c->message ? c->message->fieldCount : 0;
}

std::uint32_t AISCursor_repositoryType(const AISCursor* c)
{
    return c->mapRow ? c->mapRow->repositoryType : 0;
}

std::uint32_t AISCursor_aisField(const AISCursor* c)
{
    return c->mapRow ? c->mapRow->aisField : 0;
}

std::uint32_t AISCursor_fieldBits(const AISCursor* c)
{
    return c->field ? c->field->bits : 0;
}

// Gives the low byte only, so an exponent of -4 comes out as 0xFC and must be read as a signed
// byte.
std::uint8_t AISCursor_fieldExponent(const AISCursor* c)
{
    return c->field ? static_cast<std::uint8_t>(c->field->decimalExponent & 0xFF) : 0;
}

std::uint32_t AISCursor_ddDataType(const AISCursor* c)
{
    return c->dd ? c->dd->dataType : 0;
}

const LibN2KAisConversion_s* AISCursor_conversion(const AISCursor* c)
{
    return c->field ? LibN2K_aisConversion(static_cast<int>(c->field->conversion)) : nullptr;
}

std::uint8_t AISCursor_pgnRow(const AISCursor* c)
{
    return c->message ? c->message->pgnRow : 0xFF;
}

void AISCursor_checkRange(const AISCursor* c, FieldValue* v)
{
    const LibN2KAisRange_s* range = c->field ? LibN2K_aisRangeRow(c->field->range) : nullptr;
    if (range == nullptr)
        return;
    // The not-available code is recognised only outside the limits. With limits 0 to 100 and code
    // 127, 127 is not available, 110 is an error, and 50 keeps its status.
    if (v->value > range->maximum || v->value < range->minimum)
        v->status = v->value == range->notAvailable ? FIELD_NOT_AVAILABLE : FIELD_ERROR;
}

void AISCursor_messageAndPart(const std::uint8_t* bytes, std::uint8_t* messageId, std::uint8_t* part)
{
    *messageId = static_cast<std::uint8_t>(readBitsReversed(bytes, 0, 6));
    *part = 0;
    // Bits 38 and 39 end the fifth byte, so message 24 needs at least 5 readable bytes. Part
    // numbers 1 to 3 all give part 1.
    if (*messageId == 24 && readBitsReversed(bytes, 38, 2) != 0)
        *part = 1;
}
