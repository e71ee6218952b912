/*
 * Stores field texts back to back in the order they are written, with a start and length for each,
 * and SentenceBuilder_finish copies them out in field order. A reset must come first, because it
 * clears the written flags that SentenceBuilder_setField tests.
 */
#include "standards/translation/output/SentenceBuilder.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"

void SentenceBuilder_reset(SentenceBuilder* b, std::uint32_t fieldCount)
{
    b->length = 0;
    std::memset(b->written, 0, sizeof(b->written));
    std::memset(b->fieldLength, 0, sizeof(b->fieldLength));
    b->fieldCount = static_cast<std::int32_t>(fieldCount < kBuilderMaxFields ? fieldCount : kBuilderMaxFields);
    b->current = 0;
    b->outputLength = 0;
    b->output[0] = '\0';
}

int SentenceBuilder_setField(SentenceBuilder* b, std::int32_t index, const char* text)
{
    if (index < 0 || index >= static_cast<std::int32_t>(kBuilderMaxFields)) {
        // An index of 24 or more marks the overflow in current; a negative one leaves current as
        // it was.
        if (index >= static_cast<std::int32_t>(kBuilderMaxFields))
            b->current = -1;
        return QVN_ERR_TR_FIELD_POSITION;
    }
    if (b->written[index])
        return QVN_ERR_TR_FIELD_WRITTEN;
    // Set before the copy, so a field cut short by the 100-character limit still counts as written
    // and cannot be set again.
    b->written[index] = true;
    b->start[index] = static_cast<std::uint8_t>(b->length);
    if (index >= b->fieldCount)
        b->fieldCount = index + 1;
    b->current = index;
    int rc = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < ' ')
            continue;
        if (b->length >= kBuilderMaxText) {
            rc = QVN_ERR_TR_TEXT_TOO_LONG;
            break;
        }
        b->text[b->length++] = *c;
        ++b->fieldLength[index];
    }
    return rc;
}

int SentenceBuilder_setData(SentenceBuilder* b, std::uint32_t position, const char* text)
{
    return SentenceBuilder_setField(b, static_cast<std::int32_t>(position) + 1, text);
}

bool SentenceBuilder_hasField(const SentenceBuilder* b, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(kBuilderMaxFields) && b->written[index];
}

int SentenceBuilder_finish(SentenceBuilder* b)
{
    std::uint32_t n = 0;
    // Unwritten fields still get their comma: a count of 4 with field 0 "AB" and field 2 "5" gives
    // "AB,,5,". The longest result is 100 characters, 23 commas and the terminator, exactly the
    // 124 bytes of output.
    for (std::int32_t i = 0; i < b->fieldCount; ++i) {
        if (i > 0)
            b->output[n++] = ',';
        if (b->written[i]) {
            std::memcpy(b->output + n, b->text + b->start[i], b->fieldLength[i]);
            n += b->fieldLength[i];
        }
    }
    b->output[n] = '\0';
    b->outputLength = n;
    b->stamp = tickCount();
    return 0;
}
