#pragma once
#include <cstdint>

// Builds one NMEA 0183 sentence field by field, in any order: field 0 is the address field,
// the data field at position p is field p + 1. Finishing joins the fields with commas; the
// checksum and line end are not part of the text.
inline constexpr std::uint32_t kBuilderMaxFields = 24;
inline constexpr std::uint32_t kBuilderMaxText = 100;
inline constexpr std::uint32_t kBuilderOutputSize = kBuilderMaxText + kBuilderMaxFields - 1 + 1;

struct SentenceBuilder {
    char text[kBuilderMaxText];
    std::uint32_t length;
    std::uint8_t start[kBuilderMaxFields];
    std::uint8_t fieldLength[kBuilderMaxFields];
    bool written[kBuilderMaxFields];
    std::int32_t fieldCount;
    std::int32_t current; // -1 after an overflow
    char output[kBuilderOutputSize];
    std::uint32_t outputLength;
    std::uint32_t stamp;
};

void SentenceBuilder_reset(SentenceBuilder* b, std::uint32_t fieldCount);
// Writes a whole field; characters below a space are left out. 0, QVN_ERR_TR_FIELD_POSITION
// for an index outside the 24 fields, QVN_ERR_TR_FIELD_WRITTEN for a field written before,
// QVN_ERR_TR_TEXT_TOO_LONG when the text's 100 characters are used up (what fitted is kept).
int SentenceBuilder_setField(SentenceBuilder* b, std::int32_t index, const char* text);
// The data field at position p.
int SentenceBuilder_setData(SentenceBuilder* b, std::uint32_t position, const char* text);
bool SentenceBuilder_hasField(const SentenceBuilder* b, std::int32_t index);
// Joins the fields into the output and stamps it with the current tick.
int SentenceBuilder_finish(SentenceBuilder* b);
