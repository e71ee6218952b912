/*
 * Builds outgoing sentences from repository values, steered by a record of the section.
 * N183Controller_writeRecord runs the steps in the order they depend on: prepare picks the record,
 * the tuple count and the sentence count, beginSentence resets the builder and writes address and
 * numbering, writeDataFields fills the rest, and sending finishes the text and calls the output
 * callback. The controller carries the state between these steps, above all tuplesWritten, which
 * lets a message continue over several sentences. A sentence that fails on the way never reaches
 * the callback.
 */
#include "standards/translation/output/N183Controller.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/engine/InstanceSet.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/output/N183FieldEncode.h"
#include "standards/translation/output/N183StreamOutput.h"

namespace {

constexpr std::uint8_t kOutputMultiSentence = 0x01;
constexpr std::uint8_t kOutputSequentialId = 0x02;
constexpr std::uint8_t kNoSequenceId = 255;

bool recordIsFormatter(const std::uint8_t* record, const char* letters)
{
    return N183Record_isFormatter(record, letters);
}

// False covers both a failed fetch and a value whose status is not usable, so callers need no
// second check before reading the number.
bool fetchUsableOutput(N183Controller* c, std::int32_t type, std::uint8_t reference, std::uint8_t instance, FieldValue* out)
{
    return Repos_fetch(c->repos, type, reference, instance, false, out) == 0 && FieldValue_isUsable(out);
}

// Kind 0 means that the type has no reference, and reads under reference 0. For other kinds the
// instance set decides; without a set there is no choice to report and kNoReference is returned.
std::uint8_t currentReference(const N183Controller* c, std::uint32_t kind)
{
    if (kind == 0)
        return 0;
    return c->set != nullptr ? InstanceSet_reference(c->set, static_cast<std::int32_t>(kind)) : kNoReference;
}

// Text bypasses the number encoder: the bytes are read through a cursor, at reference 0 and
// instance 0 whatever the instance set says. A text type not named here returns 0 with nothing
// written.
int writeN183Text(N183Controller* c, const std::uint8_t* f, std::uint32_t position)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    if (dataType != DT0183_FixedAlpha && dataType != DT0183_FixedText && dataType != DT0183_DatumLocalSubCode)
        return 0;
    RepositoryCursor cursor;
    if (RepositoryCursor_open(&cursor, c->repos, f[N183F_REPOSITORY_TYPE], false) != 0
        || !RepositoryCursor_find(&cursor, 0, 0, false) || !FieldStatus_isUsable(RepositoryCursor_status(&cursor)))
        return QVN_TR_FIELD_EMPTY;
    std::uint8_t bytes[32] = {};
    const std::uint32_t size = RepositoryCursor_valueSize(&cursor);
    // At most 32 bytes are taken, which leaves room for the NUL in the 33 characters of text.
    const std::uint32_t n = size < sizeof(bytes) ? size : static_cast<std::uint32_t>(sizeof(bytes));
    RepositoryCursor_resetRead(&cursor);
    RepositoryCursor_read(&cursor, bytes, n);
    char text[33] = {};
    std::uint32_t length = 0;
    const auto printable = [](std::uint8_t b) { return b >= 32 && b <= 125; };
    // The sub-code is the single byte at index 3 of the stored text; a shorter value leaves the
    // field as an empty string.
    if (dataType == DT0183_DatumLocalSubCode) {
        if (n >= 4 && printable(bytes[3]))
            text[length++] = static_cast<char>(bytes[3]);
    } else {
        // For text the decimals entry of the field record holds the number of bytes to look at.
        // Unprintable bytes are skipped and the rest close up, so the result may be shorter than
        // that.
        for (std::uint32_t i = 0; i < f[N183F_DECIMALS] && i < n; ++i) {
            if (printable(bytes[i]))
                text[length++] = static_cast<char>(bytes[i]);
        }
    }
    return SentenceBuilder_setData(&c->builder, position, text);
}

// The satellite a solution field speaks of: its position in view, from the lookup.
int writeSolutionField(N183Controller* c, const std::uint8_t* f, std::uint32_t position, std::uint8_t instance)
{
    FieldValue lookup {};
    if (!fetchUsableOutput(c, RD_GNSS_SatSolutionLookup, 0, instance, &lookup))
        return QVN_ERR_TR_SHORT_FIELD;
    // The lookup value is itself an instance number: if instance 2 of the lookup holds 7, the
    // field is read from instance 7 of the satellite type.
    const auto satellite = static_cast<std::uint8_t>(std::llround(DictionaryValue_number(&lookup)));
    const std::int32_t type = f[N183F_DATA_TYPE] == DT0183_VN_SatInSolution ? RD_GNSS_SatPRN : RD_GNSS_SatRangeResidual;
    FieldValue v {};
    Repos_fetch(c->repos, type, 0, satellite, false, &v);
    return N183Field_encode(c, f, position, f[N183F_UNIT_ROW], &v);
}

int writeN183Field(N183Controller* c, const std::uint8_t* f, std::uint32_t position, std::int32_t tupleInstance)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const std::uint32_t type = f[N183F_REPOSITORY_TYPE];
    if (N183Field_isText(f))
        return writeN183Text(c, f, position);
    // The instance comes from the set, or is 0 without one. A tuple's own index overrides that,
    // and outside tuples an RSA sentence fixes it by position: 0 for the first field, 1 for the
    // others.
    std::uint8_t instance = c->set != nullptr ? InstanceSet_instance(c->set) : 0;
    if (tupleInstance >= 0)
        instance = static_cast<std::uint8_t>(tupleInstance);
    else if (recordIsFormatter(c->record, "RSA"))
        instance = position == 0 ? 0 : 1;
    // This field is the instance number itself, so nothing is fetched from the repository.
    if (dataType == DT0183_EngineInstance) {
        char text[8];
        std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(instance));
        return SentenceBuilder_setData(&c->builder, position, text);
    }
    if (dataType == DT0183_VN_SatInSolution || dataType == DT0183_VN_SatRangeResidual)
        return writeSolutionField(c, f, position, instance);
    std::uint8_t reference = currentReference(c, N183_referenceKind(type));
    int unitRow = f[N183F_UNIT_ROW];
    const CN183UnitLetter_s* unit = CN183Lib_unitLetter(unitRow);
    // A unit with reference 255 says nothing about the reference. Otherwise a chained field keeps
    // the current reference and looks for the unit row that matches it, while an unchained field
    // keeps its unit and reads the value under that unit's reference.
    if (unit != nullptr && unit->reference != 255) {
        if ((f[N183F_FLAGS] & kN183FlagChainedUnits) != 0) {
            unitRow = CN183Lib_unitWithReference(unitRow, reference);
            if (unitRow < 0)
                return QVN_ERR_TR_CHAIN_REFERENCE;
        } else {
            reference = static_cast<std::uint8_t>(unit->reference);
        }
    }
    FieldValue v {};
    Repos_fetch(c->repos, static_cast<std::int32_t>(type), reference, instance, false, &v);
    return N183Field_encode(c, f, position, static_cast<std::uint32_t>(unitRow), &v);
}

// What the fields of one sentence add up to: the first result that stops it, and how many fields
// flagged as counting were written.
struct Outcome {
    int result;
    std::uint32_t counted;
};

// The first stopping result sticks. QVN_ERR_TR_NOT_ENABLED stops the sentence from any field,
// another negative code only from a critical field; a failure elsewhere just leaves that field
// uncounted.
void account(Outcome* o, const std::uint8_t* f, int rc)
{
    if (o->result != 0)
        return;
    if (rc == QVN_ERR_TR_NOT_ENABLED) {
        o->result = rc;
        return;
    }
    if (rc < 0 && (f[N183F_FLAGS] & kN183FlagCritical) != 0) {
        o->result = QVN_ERR_TR_CRITICAL_FIELD;
        return;
    }
    if (rc == 0 && (f[N183F_FLAGS] & kN183FlagCountsValid) != 0)
        ++o->counted;
}

int writeDataFields(N183Controller* c)
{
    const std::uint8_t* record = c->record;
    // Both formatters share the same data, so the stored calculation type decides which may go
    // out: 0 for BWC, 1 for BWR. An unusable type sends neither.
    if (recordIsFormatter(record, "BWC") || recordIsFormatter(record, "BWR")) {
        FieldValue kind {};
        const double wanted = recordIsFormatter(record, "BWC") ? 0 : 1;
        if (!fetchUsableOutput(c, RD_CalculationType, 0, 0, &kind) || DictionaryValue_number(&kind) != wanted)
            return QVN_ERR_TR_NOTHING_TO_SEND;
    }
    // Field records are ordered as plain fields, the fields of one tuple, then trailing fields.
    // Without tuples plainEnd covers them all and the later loops find nothing to do.
    const std::uint32_t fieldCount = record[N183REC_FIELD_COUNT];
    const bool tuples = N183Record_hasTuples(record) && record[N183REC_TUPLE_FIRST] < fieldCount;
    const std::uint32_t plainEnd = tuples ? record[N183REC_TUPLE_FIRST] : fieldCount;
    Outcome outcome { 0, 0 };
    for (std::uint32_t i = 0; i < plainEnd && outcome.result == 0; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(c->section, record, i);
        if (f != nullptr)
            account(&outcome, f, writeN183Field(c, f, f[N183F_POSITION], -1));
    }
    std::uint32_t tupleEnd = plainEnd;
    if (tuples && outcome.result == 0) {
        const std::uint8_t* first = N183Section_fieldOf(c->section, record, plainEnd);
        const std::uint32_t size = record[N183REC_TUPLE_SIZE];
        const std::uint32_t firstPosition = first != nullptr ? first[N183F_POSITION] : 0;
        // The tuple's field records are those positioned within one tuple size of the first. With
        // first position 3 and size 4, positions 3 to 6 belong to the tuple and a field at 19 is a
        // trailing one.
        while (tupleEnd < fieldCount) {
            const std::uint8_t* f = N183Section_fieldOf(c->section, record, tupleEnd);
            if (f == nullptr || f[N183F_POSITION] >= firstPosition + size)
                break;
            ++tupleEnd;
        }
        std::uint32_t inSentence = 0;
        // The same field records serve each tuple, shifted by the tuple size: position 3 is
        // written at 3, then 7, then 11. The repository instance is tuplesWritten, which is not
        // reset between sentences, so the next sentence goes on where this one stopped.
        while (inSentence < record[N183REC_TUPLES_MAX] && c->tuplesWritten < c->tuplesToWrite && outcome.result == 0) {
            for (std::uint32_t i = plainEnd; i < tupleEnd && outcome.result == 0; ++i) {
                const std::uint8_t* f = N183Section_fieldOf(c->section, record, i);
                if (f != nullptr)
                    account(&outcome, f,
                        writeN183Field(c, f, f[N183F_POSITION] + inSentence * size, static_cast<std::int32_t>(c->tuplesWritten)));
            }
            ++inSentence;
            ++c->tuplesWritten;
        }
    }
    for (std::uint32_t i = tupleEnd; i < fieldCount && outcome.result == 0; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(c->section, record, i);
        if (f != nullptr)
            account(&outcome, f, writeN183Field(c, f, f[N183F_POSITION], -1));
    }
    if (outcome.result != 0)
        return outcome.result;
    // A sentence in which no counting field was written carries no data worth sending, even if
    // others were filled.
    return outcome.counted == 0 ? QVN_ERR_TR_NOTHING_TO_SEND : 0;
}

void sendN183(N183Controller* c)
{
    SentenceBuilder_finish(&c->builder);
    if (c->out != nullptr)
        c->out(c->outUser, c);
}

} // namespace

int N183Controller_init(N183Controller* controller, RepositoryContext* repos, const DBN183View* section,
    DecodedItemSink* sink, N183SentenceOut out, void* outUser)
{
    // Zeroing comes first, since -1 and kNoSequenceId, not 0, are the values that mean "none" and
    // are set afterwards.
    std::memset(static_cast<void*>(controller), 0, sizeof(*controller));
    controller->repos = repos;
    controller->section = section;
    controller->sink = sink;
    controller->out = out;
    controller->outUser = outUser;
    controller->sentences = -1;
    controller->sequenceId = kNoSequenceId;
    controller->options = kControllerOptionAIS;
    SentenceBuilder_reset(&controller->builder, 0);
    // The sink is given the controller's address for its callback, so the controller must stay in
    // place while streams are delivered.
    if (sink != nullptr)
        Sink_setChannelCallback(sink, kSinkChannelN2K, &N183Stream_event, controller);
    return 0;
}

void N183Controller_free(N183Controller* controller)
{
    controller->record = nullptr;
    controller->set = nullptr;
}

// Fixes what stays the same for all sentences of a message. A null or disabled record is refused
// before the controller is changed.
int N183Controller_prepare(N183Controller* c, const std::uint8_t* record, std::uint32_t* sentences)
{
    if (record == nullptr)
        return QVN_ERR_TR_NO_RECORD;
    if (!N183Record_txEnabled(record))
        return QVN_ERR_TR_NOT_ENABLED;
    c->record = record;
    c->tuplesWritten = 0;
    c->tuplesToWrite = 1;
    // The stored count wins over the record's maximum, which is only the fallback when no count
    // type is named or its value is unusable.
    if (N183Record_hasTuples(record)) {
        c->tuplesToWrite = record[N183REC_TUPLES_MAX];
        FieldValue count {};
        if (record[N183REC_TUPLE_COUNT_TYPE] != 0 && fetchUsableOutput(c, record[N183REC_TUPLE_COUNT_TYPE], 0, 0, &count))
            c->tuplesToWrite = static_cast<std::uint32_t>(std::llround(DictionaryValue_number(&count)));
    }
    *sentences = 1;
    c->sentences = -1;
    c->sequenceId = kNoSequenceId;
    // The sentence count is rounded up: 10 tuples at 4 a sentence give (10 + 4 - 1) / 4 = 3
    // sentences, holding 4, 4 and 2. A zero tuple size or maximum is refused first, which also
    // guards the division.
    if ((record[N183REC_FLAGS] & kOutputMultiSentence) != 0) {
        if (record[N183REC_TUPLE_SIZE] == 0 || record[N183REC_TUPLES_MAX] == 0)
            return QVN_ERR_TR_NO_TUPLE_SIZE;
        *sentences = (c->tuplesToWrite + record[N183REC_TUPLES_MAX] - 1) / record[N183REC_TUPLES_MAX];
        if (*sentences == 0)
            return QVN_ERR_TR_CRITICAL_FIELD;
        c->sentences = static_cast<std::int32_t>(*sentences);
        if ((record[N183REC_FLAGS] & kOutputSequentialId) != 0) {
            // The id is used up here, so a message that fails later still advances the counter;
            // after 9 comes 0.
            c->sequenceId = c->sequenceCounter;
            c->sequenceCounter = static_cast<std::uint8_t>((c->sequenceCounter + 1) % 10);
        }
    }
    return 0;
}

// Relies on N183Controller_prepare for the record, the sentence count and the sequence id. The
// builder is reset here, which discards the previous sentence.
void N183Controller_beginSentence(N183Controller* c, std::int32_t number)
{
    const std::uint8_t* record = c->record;
    // One more than the span of the data fields, for the address.
    SentenceBuilder_reset(&c->builder, N183Section_fieldSpan(c->section, record) + 1);
    char address[7];
    address[0] = N183Record_isEncapsulated(record) ? '!' : '$';
    address[1] = static_cast<char>(record[N183REC_TALKER]);
    address[2] = static_cast<char>(record[N183REC_TALKER + 1]);
    // The formatter sits in the upper three bytes of the record's first word, first letter
    // highest: 0x47474100 gives "GGA". The lowest byte is not part of it.
    const std::int32_t code = static_cast<std::int32_t>(StandardsLib::dbReadU32(record));
    address[3] = static_cast<char>(code >> 24);
    address[4] = static_cast<char>(code >> 16);
    address[5] = static_cast<char>(code >> 8);
    address[6] = '\0';
    SentenceBuilder_setField(&c->builder, 0, address);
    if (c->sentences < 0)
        return;
    // Counts and numbers are written whole, however many digits they take.
    char text[12];
    std::snprintf(text, sizeof(text), "%d", c->sentences);
    SentenceBuilder_setData(&c->builder, 0, text);
    std::snprintf(text, sizeof(text), "%d", number);
    SentenceBuilder_setData(&c->builder, 1, text);
    if (c->sequenceId != kNoSequenceId) {
        std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(c->sequenceId));
        SentenceBuilder_setData(&c->builder, 2, text);
    }
}

void N183Controller_send(N183Controller* c)
{
    sendN183(c);
}

// A failure in a later sentence ends the message there, but the sentences before it have already
// gone to the callback.
int N183Controller_writeRecord(N183Controller* controller, const std::uint8_t* record, InstanceSet* set)
{
    std::uint32_t sentences = 0;
    const int rc = N183Controller_prepare(controller, record, &sentences);
    if (rc != 0)
        return rc;
    // The set is kept by pointer, not owned, and must live until the last sentence is written.
    controller->set = set;
    for (std::uint32_t s = 1; s <= sentences; ++s) {
        controller->sentenceNumber = static_cast<std::int32_t>(s);
        N183Controller_beginSentence(controller, static_cast<std::int32_t>(s));
        const int fields = writeDataFields(controller);
        if (fields != 0)
            return fields;
        sendN183(controller);
    }
    return 0;
}

// The text belongs to the controller's builder and is replaced by the next sentence, so a callback
// that needs it longer must copy it.
const char* N183Controller_sentence(const N183Controller* controller, std::uint32_t* length, std::uint32_t* stamp)
{
    *length = controller->builder.outputLength;
    *stamp = controller->builder.stamp;
    return controller->builder.output;
}
