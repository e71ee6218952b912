/*
 * Cuts a sentence into talker, formatter and data fields without allocating, by writing NULs into
 * the caller's text. A record is first wrapped in a view, then tokenized, then split; the
 * accessors are useful after that. The results are positions in that text, so it must stay alive
 * and unchanged while they are used. The accessors count from a movable base, which lets a reader
 * step through groups of fields.
 */
#include "model/messages/N183Sentence.h"

#include <cstring>

void n183_copy_sentence(const N183SentenceView* view, N183SentenceRecord* record)
{
    std::uint32_t count = 0;
    if (view->text != nullptr) {
        // Stopping at 399 leaves the last of the 400 characters for the NUL. A null text gives an
        // empty record that still takes the timestamp.
        const std::uint64_t limit = view->length < kN183MaxSentence ? view->length : kN183MaxSentence;
        count = static_cast<std::uint32_t>(limit);
        std::memcpy(record->text, view->text, count);
    }
    record->text[count] = 0;
    record->length = count;
    record->timestamp = view->timestamp;
}

// Lends the record's own text to the view, so a later split cuts the record itself.
void n183_sentence_buffer(N183SentenceRecord* record, N183SentenceView* view)
{
    view->timestamp = record->timestamp;
    view->length = record->length;
    view->capacity = kN183RecordCapacity;
    view->text = record->text;
}

void n183_tokenize_record(N183SentenceFields* fields, const N183SentenceView* view)
{
    fields->fieldCount = 0;
    fields->base = 0;
    fields->firstField = 0;
    fields->text = view->text;
    fields->length = static_cast<std::uint16_t>(view->length);
    fields->capacity = static_cast<std::uint16_t>(view->capacity);
    fields->talker[0] = 0;
    fields->formatter[0] = 0;
    const char* t = view->text;
    const std::uint32_t n = t != nullptr ? fields->length : 0;
    fields->start = n > 0 ? t[0] : 0;
    // Without a start character, talker and formatter stay empty and firstField stays 0, which
    // makes the splitter do nothing.
    if (fields->start != '$' && fields->start != '!')
        return;
    // Characters past the length read as NUL.
    auto at = [t, n](std::uint32_t i) { return i < n ? t[i] : '\0'; };
    std::uint32_t position;
    fields->talker[0] = at(1);
    // A "P" stands alone as the talker, and the formatter starts right after it: "$PABC,1" gives
    // "P" and "ABC", while "$GPABC,1" gives "GP" and "ABC".
    if (at(1) == 'P') {
        fields->talker[1] = 0;
        position = 2;
    } else {
        fields->talker[1] = at(2);
        fields->talker[2] = 0;
        position = 3;
    }
    std::uint32_t formatterLength = 0;
    for (; position < n; ++position) {
        const char c = t[position];
        if (c == ',') {
            fields->firstField = static_cast<std::uint16_t>(position + 1);
            break;
        }
        if (c == '*')
            break;
        // Further characters are dropped, but the scan goes on, as the comma still has to be
        // found.
        if (formatterLength < 7)
            fields->formatter[formatterLength++] = c;
    }
    fields->formatter[formatterLength] = 0;
}

// For "$GPABC,1,,2*5A" the starts are 7, 9 and 10 and the end mark is 12. Each length is the
// distance to the next start less one separator: 1, 0 and 1.
void n183_split_fields(N183SentenceFields* fields)
{
    if (fields->firstField == 0)
        return;
    char* t = fields->text;
    const std::uint32_t n = fields->length;
    fields->starts[fields->fieldCount++] = fields->firstField;
    // Without a "*" the end mark acts as if a separator stood right after the text, so the last
    // length comes out right.
    std::uint32_t endMark = n + 1;
    for (std::uint32_t position = fields->firstField; position < n; ++position) {
        if (t[position] == ',') {
            t[position] = 0;
            fields->starts[fields->fieldCount++] = static_cast<std::uint16_t>(position + 1);
            // Stopping at 25 fields keeps the last slot of starts free for the end mark.
            if (fields->fieldCount == kN183MaxFields)
                break; // the last field keeps the rest of the text, up to its end
        } else if (t[position] == '*') {
            t[position] = 0;
            // The test keeps this write inside the block when "*" is its last character.
            if (position + 1 < fields->capacity)
                t[position + 1] = 0;
            endMark = position + 1;
            break;
        }
    }
    fields->starts[fields->fieldCount] = static_cast<std::uint16_t>(endMark);
    // Marks the text as split, so a second call returns at once instead of adding fields again.
    fields->firstField = 0;
}

std::uint8_t n183_field_count(const N183SentenceFields* fields)
{
    return fields->fieldCount;
}

const char* n183_field_text(const N183SentenceFields* fields, std::uint32_t i)
{
    const std::uint32_t index = fields->base + i;
    if (index >= fields->fieldCount)
        return "";
    return fields->text + fields->starts[index];
}

int n183_field_length(const N183SentenceFields* fields, std::uint32_t i)
{
    const std::uint32_t index = fields->base + i;
    if (index >= fields->fieldCount)
        return 0;
    return static_cast<int>(fields->starts[index + 1]) - static_cast<int>(fields->starts[index]) - 1;
}

void n183_skip_fields(N183SentenceFields* fields, int n)
{
    // A base moved beyond the fields does no harm to the accessors, which then give empty texts
    // and length 0.
    fields->base = static_cast<std::uint8_t>(fields->base + n);
}

void n183_rewind_fields(N183SentenceFields* fields)
{
    fields->base = 0;
}

const char* n183_formatter(const N183SentenceFields* fields)
{
    return fields->formatter;
}

// "GLL" gives 0x474C4C00. The loop ends at the NUL, so bytes behind a short formatter do not enter
// the key.
std::uint32_t n183_formatter_code(const N183SentenceFields* fields)
{
    const auto* f = reinterpret_cast<const unsigned char*>(fields->formatter);
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        code |= static_cast<std::uint32_t>(f[i]) << (24 - 8 * i);
        if (f[i] == 0)
            break;
    }
    return code;
}

const char* n183_address_field(const N183SentenceFields* fields)
{
    return fields->talker;
}

// The tokenizer stores a proprietary talker as "P" and a NUL, which is the pair tested here.
bool n183_is_proprietary(const N183SentenceFields* fields)
{
    return fields->talker[0] == 'P' && fields->talker[1] == 0;
}
