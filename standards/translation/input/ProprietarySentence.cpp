/*
 * Turns the one accepted proprietary sentence into a stream of seven items on the sink. Option,
 * formatter and first field are checked before the stream is opened, so a refused sentence leaves
 * the sink untouched. After that each path reaches Sink_end, and a bad field costs only the status
 * of its own item.
 */
#include "standards/translation/input/ProprietarySentence.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/input/N183Parser.h"

namespace {

constexpr std::uint32_t kProprietaryFields = 7;
constexpr std::uint32_t kShortIntegerWidth = 7;
constexpr std::uint32_t kLongIntegerWidth = 9; // what an int32 holds

void emitField(N183Parser* p, std::uint32_t index, std::int64_t number, std::int32_t status)
{
    FieldValue v {};
    v.value = number;
    v.multiplier = 1;
    v.status = status;
    Sink_emitItem(p->sink, SINK_EVENT_PROPRIETARY_FIELD, index, &v);
}

// Only the first character of the field counts; a letter other than S, R or Q still gives a valid
// item, with the value 7.
std::int32_t sourceLetterValue(char letter)
{
    switch (letter) {
    case 'S':
        return 0;
    case 'R':
        return 1;
    case 'Q':
        return 2;
    default:
        return 7;
    }
}

} // namespace

int ProprietarySentence_process(N183Parser* p)
{
    if ((p->options & kParserOptionProprietary) == 0 || std::strcmp(p->sentence.formatter, "UCG") != 0
        || std::strcmp(SentenceFields_at(&p->sentence, 0), "STEDS") != 0)
        return QVN_ERR_TR_NO_RECORD;
    Sink_beginProprietary(p->sink, kSinkChannelN183, 0);
    emitField(p, 0, 0, FIELD_VALID);
    // Positions past the received fields read as "", so a short sentence still yields all seven
    // items, the absent ones marked not available.
    for (std::uint32_t i = 1; i < kProprietaryFields; ++i) {
        const char* text = SentenceFields_at(&p->sentence, i);
        if (text[0] == '\0') {
            emitField(p, i, 0, FIELD_NOT_AVAILABLE);
            continue;
        }
        if (i == 1) {
            emitField(p, i, sourceLetterValue(text[0]), FIELD_VALID);
            continue;
        }
        std::int32_t number = 0;
        bool valid = false;
        const int rc = N183Text_parseInteger(text, i == 6 ? kLongIntegerWidth : kShortIntegerWidth, &number, &valid);
        emitField(p, i, number, rc == 0 && valid ? FIELD_VALID : FIELD_ERROR);
    }
    Sink_end(p->sink);
    return 0;
}
