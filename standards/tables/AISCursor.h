#pragma once
#include <cstdint>

#include "standards/tables/FieldValue.h"
#include "standards/tables/LibN2KRows.h"

// A caller-owned position in the AIS tables: one ITU-R M.1371 message kind and one of its
// mapped fields, with the field's description and the dictionary row of its repository type.
struct AISCursor {
    const LibN2KAisMessage_s* message;
    const LibN2KAisFieldMap_s* mapRow;
    const LibN2KAisField_s* field;
    const LibN2KDD_s* dd;
    std::uint8_t messageId;
    std::uint8_t part;
    std::uint8_t binaryFlag; // 0x80 until a message gives it
    std::uint8_t destinationIndicator; // 0x80 until a message gives it
    std::uint8_t sourceByte; // the byte given when the message began
};

void AISCursor_reset(AISCursor* c);
// part 0, or 1 for the second row of a message that has two (message 24 part B). No row for
// an unknown message, a message without a second row, or part 2 and above.
void AISCursor_findMessage(AISCursor* c, std::uint8_t messageId, std::uint8_t part);
bool AISCursor_isValid(const AISCursor* c);
// Selects mapped field k (below the message's field count) of the message.
void AISCursor_selectField(AISCursor* c, std::uint32_t k);
std::uint32_t AISCursor_fieldCount(const AISCursor* c);
std::uint32_t AISCursor_repositoryType(const AISCursor* c);
std::uint32_t AISCursor_aisField(const AISCursor* c);
std::uint32_t AISCursor_fieldBits(const AISCursor* c);
std::uint8_t AISCursor_fieldExponent(const AISCursor* c);
std::uint32_t AISCursor_ddDataType(const AISCursor* c);
const LibN2KAisConversion_s* AISCursor_conversion(const AISCursor* c);
std::uint8_t AISCursor_pgnRow(const AISCursor* c);
// Outside the field's range the status becomes 4 when the value is the not-available code,
// else 6.
void AISCursor_checkRange(const AISCursor* c, FieldValue* v);
// Message id (first 6 bits) and, for message 24, the part (the 2 bits at bit 38) of a raw
// ITU message.
void AISCursor_messageAndPart(const std::uint8_t* bytes, std::uint8_t* messageId, std::uint8_t* part);

// AIS field and range rows by index; null beyond the tables.
const LibN2KAisField_s* LibN2K_aisFieldRow(std::uint32_t index);
const LibN2KAisRange_s* LibN2K_aisRangeRow(std::uint32_t index);
