/*
 * Takes a received sentence from raw text to stored values. N183Parser_processSentence splits the
 * text, looks up the database record of its formatter, clears the per-sentence keys and lets the
 * multi-sentence tracker decide whether to go on. The sentence then takes one of three ways: AIS
 * reassembly, an event group in the sink, or the repository. Both of the last two go through
 * parseFields, which walks the record's fields and hands them to storeField. Messages with
 * repeated field groups are committed from the shadow set once the last sentence is in, after
 * their count and satellite status have been worked out.
 */
#include "standards/translation/input/N183Parser.h"

#include <cmath>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/translation/ais/AISSentenceInput.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "standards/translation/input/EventFields.h"
#include "standards/translation/input/MultiSentence.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/input/ProprietarySentence.h"

namespace {

// In a record's tuple count field this means that the sentence announces no count.
constexpr std::uint8_t kNone = 0xFF;
// The number of lookup slots read for satellites used in the solution; it sizes the arrays in
// updateSatelliteStatus.
constexpr std::uint32_t kGsvSolutionSatellites = 12;
// Stores the counted number of satellites in use under a group of its own instead of the
// sentence's group.
constexpr std::uint8_t kGsvInUseGroup = 254;

// Compares exactly three characters, so letters must hold at least three.
bool isFormatter(const N183Parser* p, const char* letters)
{
    return std::memcmp(p->sentence.formatter, letters, 3) == 0;
}

// A type without a row counts as not doubled, so fetchReceived then reads the ordinary set.
bool isDoubledType(std::int32_t type)
{
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(type);
    return row != nullptr && (LibN2K_repositoryFlags(*row) & N2KREPO_DOUBLED) != 0;
}

// The value just received for a type: the shadow set while the message is not committed yet.
bool fetchReceived(N183Parser* p, std::int32_t type, std::uint8_t instance, FieldValue* out)
{
    return Repos_fetch(p->repos, type, 0, instance, isDoubledType(type), out) == 0 && FieldValue_isUsable(out);
}

void storeNumber(N183Parser* p, std::int32_t type, std::uint8_t reference, std::uint8_t instance, double number,
    std::uint8_t group)
{
    FieldValue v {};
    v.multiplier = 1;
    v.status = FIELD_VALID;
    // A number that does not fit the type is dropped and the stored value stays, whereas a failed
    // field conversion is marked by its status.
    if (!DictionaryValue_set(&v, type, number))
        return;
    Repos_store(p->repos, static_cast<std::uint32_t>(type), reference, instance, &v, group);
}

// Text of exactly the field's length goes in as the type's string; any other length leaves
// the type's value "No Data Yet".
void storeText(N183Parser* p, const std::uint8_t* f, std::uint32_t position)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const auto type = static_cast<std::int32_t>(f[N183F_REPOSITORY_TYPE]);
    const char* text = SentenceFields_at(&p->sentence, position);
    const std::size_t length = std::strlen(text);
    // Returns before the cursor is opened, so an empty or variable-length text leaves the stored
    // string and its status as they are.
    if (dataType == DT0183_VarText || length == 0)
        return;
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, p->repos, type, false) != 0 || !RepositoryCursor_find(&c, 0, 0, true))
        return;
    const std::uint32_t size = RepositoryCursor_valueSize(&c);
    if (dataType == DT0183_DatumLocalSubCode) {
        // One character after the three of the local datum code.
        if (length != 1 || size < 4)
            return;
        std::uint8_t bytes[4] = {};
        RepositoryCursor_resetRead(&c);
        // The stored bytes are read back first so that the write below changes the fourth alone:
        // ABC followed by a sub code D becomes ABCD. The old status is kept, so the sub code does
        // not make a missing datum valid.
        for (std::uint8_t& b : bytes)
            b = RepositoryCursor_readByte(&c, 0);
        bytes[3] = static_cast<std::uint8_t>(text[0]);
        RepositoryCursor_resetRead(&c);
        RepositoryCursor_write(&c, bytes, 4, RepositoryCursor_status(&c), p->group, 0, 0);
        return;
    }
    // For text fields the decimals byte of the record holds the expected length. The text must
    // also fit into the type's value.
    if (length != f[N183F_DECIMALS] || length > size) {
        RepositoryCursor_setStatus(&c, FIELD_NO_DATA_YET);
        return;
    }
    // Starts as zeros so that a text shorter than the value is padded: 3 letters in an 8-byte
    // value are written as 3 letters and 5 zeros. No more than 32 bytes are written.
    std::uint8_t bytes[32] = {};
    const std::uint32_t n = size < sizeof(bytes) ? size : static_cast<std::uint32_t>(sizeof(bytes));
    std::memcpy(bytes, text, length < n ? length : n);
    RepositoryCursor_resetRead(&c);
    RepositoryCursor_write(&c, bytes, n, FIELD_VALID, p->group, 0, 0);
}

// These types go to storeText as strings; N183Field_convert has no case for them and would report
// a malformed field.
bool isTextType(std::uint32_t dataType)
{
    switch (dataType) {
    case DT0183_FixedAlpha:
    case DT0183_FixedText:
    case DT0183_VarText:
    case DT0183_DatumLocalSubCode:
    case DT0183_DSC_MessageAddress:
    case DT0183_DSC_TimeOrTelephoneNumber:
    case DT0183_DSC_PositionOrChannelFrequency:
    case DT0183_DSE_ExpansionData:
        return true;
    default:
        return false;
    }
}

// One field into the repository, or into the open stream of an event sentence. tupleInstance
// is negative outside tuples. QVN_ERR_TR_NOT_ENABLED stops the sentence.
int storeField(N183Parser* p, const std::uint8_t* f, std::uint32_t position, std::int32_t tupleInstance)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const auto type = static_cast<std::int32_t>(f[N183F_REPOSITORY_TYPE]);
    // Comes first, so event sentences bypass the text, engine and repository handling below.
    if (N183Record_isEvent(p->record))
        return EventFields_emit(p, f, position);
    if (isTextType(dataType)) {
        storeText(p, f, position);
        return 0;
    }
    // The engine number is not stored itself but becomes the instance of the fields stored after
    // it, so its record has to come before theirs. A number outside 0 to 252 stops the sentence,
    // as its values would land under a wrong engine.
    if (dataType == DT0183_EngineInstance) {
        std::int32_t instance = 0;
        bool valid = false;
        if (N183Text_parseInteger(SentenceFields_at(&p->sentence, position), 3, &instance, &valid) != 0 || !valid
            || instance < 0 || instance > 252)
            return QVN_ERR_TR_NOT_ENABLED;
        p->keys.instance = static_cast<std::uint8_t>(instance);
        return 0;
    }
    FieldValue v;
    const int rc = N183Field_convert(p, f, position, &v);
    if (rc != 0)
        return rc;
    // Inside a tuple the instance is the tuple's index and the reference is 0. The value is stored
    // whatever its status, so an empty field still takes its own slot.
    if (tupleInstance >= 0) {
        Repos_store(p->repos, static_cast<std::uint32_t>(type), 0, static_cast<std::uint8_t>(tupleInstance), &v, p->group);
        return 0;
    }
    // Outside tuples a value with one of these statuses is left out, and the one stored before
    // remains.
    if (v.status >= FIELD_ERROR)
        return 0;
    // Has to follow the conversion, which may have just set this reference from the field's unit
    // letter.
    const std::uint8_t reference = N183Parser_reference(p, N183_referenceKind(static_cast<std::uint32_t>(type)));
    std::uint8_t instance = p->keys.instance;
    if (isFormatter(p, "RSA"))
        instance = position == 0 ? 0 : 1; // starboard (or single) and port rudder
    std::uint8_t group = p->group;
    // This indicator is stored one group lower than the rest of its sentence, 5 becoming 4. Group
    // 0 stays, since the unsigned byte would wrap to 255.
    if (dataType == DT0183_GNSSPosModeIndicator && group > 0)
        --group;
    Repos_store(p->repos, static_cast<std::uint32_t>(type), reference, instance, &v, group);
    return 0;
}

// Splits a record's fields into three runs: plain ones before plainEnd, the repeated ones up to
// tupleEnd, and trailing ones up to fieldCount. A size of 0 means that nothing repeats.
struct TupleLayout {
    std::uint32_t fieldCount;
    std::uint32_t plainEnd; // first tuple record, or the field count
    std::uint32_t tupleEnd; // first record after the tuple's records
    std::uint32_t firstPosition; // sentence position of the first tuple field
    std::uint32_t size;
};

// When the record has no usable tuple description, both ends equal the field count and size is 0,
// so callers treat the whole record as plain fields.
TupleLayout tupleLayout(const N183Parser* p)
{
    TupleLayout t {};
    t.fieldCount = p->record[N183REC_FIELD_COUNT];
    t.plainEnd = t.tupleEnd = t.fieldCount;
    if (!N183Record_hasTuples(p->record) || p->record[N183REC_TUPLE_FIRST] >= t.fieldCount)
        return t;
    const std::uint8_t* first = N183Section_fieldOf(p->section, p->record, p->record[N183REC_TUPLE_FIRST]);
    if (first == nullptr)
        return t;
    t.plainEnd = p->record[N183REC_TUPLE_FIRST];
    t.size = p->record[N183REC_TUPLE_SIZE];
    t.firstPosition = first[N183F_POSITION];
    t.tupleEnd = t.plainEnd;
    // Relies on records being sorted by position. With the first tuple field at position 3 and a
    // size of 4, records at positions 3 to 6 belong to the tuple and one at 7 ends it.
    while (t.tupleEnd < t.fieldCount) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, t.tupleEnd);
        if (f == nullptr || f[N183F_POSITION] >= t.firstPosition + t.size)
            break;
        ++t.tupleEnd;
    }
    return t;
}

// Stores plain fields, then the tuples, then the trailing fields. QVN_ERR_TR_NOT_ENABLED from a
// plain field ends it at once; the codes of tuple and trailing fields are not looked at.
int parseFields(N183Parser* p)
{
    const TupleLayout layout = tupleLayout(p);
    // BWC stores 0 and BWR 1, so that the calculation behind the values can be told apart later.
    // One store with the first sentence is enough.
    if (p->tracker.first) {
        if (isFormatter(p, "BWC"))
            storeNumber(p, RD_CalculationType, 0, 0, 0, 0);
        else if (isFormatter(p, "BWR"))
            storeNumber(p, RD_CalculationType, 0, 0, 1, 0);
    }
    int result = 0;
    for (std::uint32_t i = 0; i < layout.plainEnd; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
        if (f == nullptr)
            break;
        result = storeField(p, f, f[N183F_POSITION], -1);
        if (result == QVN_ERR_TR_NOT_ENABLED)
            return result;
    }
    if (layout.size == 0)
        return result;
    // Counts whole tuples and drops a partial one: 17 fields with the first tuple at 3 and a size
    // of 4 give 14 / 4 = 3. The comparison keeps the unsigned subtraction from wrapping on a short
    // sentence.
    std::uint32_t tuples = p->sentence.count > layout.firstPosition
        ? (p->sentence.count - layout.firstPosition) / layout.size
        : 0;
    // The record's maximum limits how many instances one sentence can write.
    if (tuples > p->record[N183REC_TUPLES_MAX])
        tuples = p->record[N183REC_TUPLES_MAX];
    for (std::uint32_t t = 0; t < tuples; ++t) {
        // Numbering goes on across the sentences of a message: with 4 earlier tuples and 2 stored
        // from this sentence, the next is instance 6. sentenceTuples grows after the inner loop,
        // so the fields of one tuple share an instance.
        const auto instance = static_cast<std::uint8_t>(MultiSentence_earlierTuples(p) + p->tracker.sentenceTuples);
        for (std::uint32_t i = layout.plainEnd; i < layout.tupleEnd; ++i) {
            const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
            if (f != nullptr)
                storeField(p, f, f[N183F_POSITION] + t * layout.size, instance);
        }
        ++p->tracker.sentenceTuples;
    }
    for (std::uint32_t i = layout.tupleEnd; i < layout.fieldCount; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
        // Read at the record's own position, without a shift for the tuples received.
        if (f != nullptr)
            storeField(p, f, f[N183F_POSITION], -1);
    }
    return result;
}

// Keeps an announced count that is not above the tuples received, and otherwise stores the number
// received. An announced 12 with 8 received becomes 8, while 7 with 8 received stays 7.
void storeTupleCount(N183Parser* p)
{
    const auto type = static_cast<std::int32_t>(p->record[N183REC_TUPLE_COUNT_TYPE]);
    if (type == 0)
        return;
    const std::uint8_t received = p->tracker.messageTuples;
    if (p->record[N183REC_TUPLE_COUNT_FIELD] != kNone) {
        FieldValue announced {};
        if (fetchReceived(p, type, 0, &announced) && DictionaryValue_number(&announced) <= received)
            return;
    }
    storeNumber(p, type, 0, 0, received, p->group);
}

// After a whole GSV: the status of each satellite in view from the PRNs the last GSA listed
// as used, and for each used one its position in that list.
void updateSatelliteStatus(N183Parser* p)
{
    // Works on values just received, so it has to run before commitMessage.
    FieldValue inView {};
    if (fetchReceived(p, RD_GNSSNumSVsInView, 0, &inView) && DictionaryValue_number(&inView) > 0) {
        std::int64_t used[kGsvSolutionSatellites];
        bool usedValid[kGsvSolutionSatellites] = {};
        std::uint32_t inUse = 0;
        // The lookup slots are copied out first because the lookup is cleared and refilled with
        // other content further down.
        for (std::uint32_t k = 0; k < kGsvSolutionSatellites; ++k) {
            FieldValue v {};
            usedValid[k] = fetchReceived(p, RD_GNSS_SatSolutionLookup, static_cast<std::uint8_t>(k), &v);
            used[k] = usedValid[k] ? std::llround(DictionaryValue_number(&v)) : -1;
            inUse += usedValid[k] ? 1 : 0;
        }
        storeNumber(p, RD_GNSSNumSVsInUse, 0, 0, inUse, kGsvInUseGroup);
        FieldValue quality {};
        const bool qualityKnown = fetchReceived(p, RD_GNSSQualityMethod, 0, &quality);
        // -1 for an unknown quality lies outside the range tested below, so the status is then not
        // raised.
        const double method = qualityKnown ? DictionaryValue_number(&quality) : -1;
        const LibN2KRepositoryType_s* prnRow = LibN2K_repositoryType(RD_GNSS_SatPRN);
        std::uint32_t satellites = static_cast<std::uint32_t>(std::llround(DictionaryValue_number(&inView)));
        // Limits the loop to the instances the PRN type has; that number must not exceed the 256
        // entries of usedPosition.
        if (prnRow != nullptr && satellites > prnRow->instances)
            satellites = prnRow->instances;
        std::int32_t usedPosition[256];
        for (std::uint32_t i = 0; i < satellites; ++i) {
            // Set before the PRN is fetched, so a satellite skipped for lack of one is also passed
            // over by the second loop.
            usedPosition[i] = -1;
            FieldValue prn {};
            if (!fetchReceived(p, RD_GNSS_SatPRN, static_cast<std::uint8_t>(i), &prn))
                continue;
            const std::int64_t number = std::llround(DictionaryValue_number(&prn));
            for (std::uint32_t k = 0; k < kGsvSolutionSatellites && usedPosition[i] < 0; ++k) {
                if (usedValid[k] && used[k] == number)
                    usedPosition[i] = static_cast<std::int32_t>(k);
            }
            FieldValue snr {};
            // 2 for a used satellite, 1 for one that has just a signal strength, 0 for neither.
            // Quality methods 2 to 5 add 3, so a used satellite then has 5.
            int status = usedPosition[i] >= 0 ? 2 : (fetchReceived(p, RD_GNSS_SatSNR, static_cast<std::uint8_t>(i), &snr) ? 1 : 0);
            if (method >= 2 && method <= 5)
                status += 3;
            storeNumber(p, RD_GNSS_SatPRNStatus, 0, static_cast<std::uint8_t>(i), status, p->group);
        }
        // Until here the lookup went from solution slot to PRN; from here it goes from satellite
        // to slot. If slot 2 held PRN 14 and satellite 5 has that PRN, entry 5 becomes 2. Clearing
        // first removes slots that no satellite overwrites.
        Repos_markNoData(p->repos, RD_GNSS_SatSolutionLookup);
        for (std::uint32_t i = 0; i < satellites; ++i) {
            if (usedPosition[i] >= 0)
                storeNumber(p, RD_GNSS_SatSolutionLookup, 0, static_cast<std::uint8_t>(i), usedPosition[i], p->group);
        }
    } else {
        Repos_markNoData(p->repos, RD_GNSS_SatSolutionLookup);
    }
    // commitMessage goes by the types named in the record, so this computed type is committed
    // here.
    Repos_commitShadow(p->repos, RD_GNSS_SatPRNStatus);
}

void commitMessage(N183Parser* p)
{
    const TupleLayout layout = tupleLayout(p);
    // Covers the plain and tuple records; trailing records after tupleEnd are not part of this
    // commit.
    for (std::uint32_t i = 0; i < layout.tupleEnd; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
        if (f != nullptr && f[N183F_REPOSITORY_TYPE] != 0)
            Repos_commitShadow(p->repos, f[N183F_REPOSITORY_TYPE]);
    }
    // The count may have been computed by storeTupleCount without a field of its own, so it is
    // committed separately.
    if (p->record[N183REC_TUPLE_COUNT_TYPE] != 0)
        Repos_commitShadow(p->repos, p->record[N183REC_TUPLE_COUNT_TYPE]);
}

// True while the sink still holds an open DSC group of this channel, which lets processEvent add
// to it.
bool dscStreamOpen(const N183Parser* p)
{
    const DecodedItemSink* s = p->sink;
    return s->state != 0 && s->kind == SINK_KIND_GROUP && s->value == kSinkGroupDSC && s->channel == kSinkChannelN183;
}

// A DSE opens a group and leaves it open, so that a DSC coming next goes on in the same group and
// closes it. Other event sentences end their group here.
void processEvent(N183Parser* p)
{
    const bool dse = isFormatter(p, "DSE");
    if (isFormatter(p, "GST"))
        Sink_beginGroup(p->sink, kSinkChannelN183, kSinkGroupGST);
    else if (dse || (isFormatter(p, "DSC") && !dscStreamOpen(p)))
        Sink_beginGroup(p->sink, kSinkChannelN183, kSinkGroupDSC);
    // Forgets the category of the call before. A DSE does not reset it.
    if (isFormatter(p, "DSC"))
        p->dsc.category = -1;
    const int rc = parseFields(p);
    MultiSentence_done(p, rc == 0);
    if (!dse)
        Sink_end(p->sink);
}

} // namespace

// The repository, section and sink are borrowed: N183Parser_free does not release them, and they
// must outlive the parser. The memory is zeroed without looking at it, so a parser already in use
// has to be freed first.
int N183Parser_init(N183Parser* parser, RepositoryContext* repos, const DBN183View* section, DecodedItemSink* sink)
{
    std::memset(static_cast<void*>(parser), 0, sizeof(*parser));
    parser->repos = repos;
    parser->section = section;
    parser->sink = sink;
    // 0 could be a real value in these three, so -1 marks that nothing has been seen yet.
    parser->tracker.current = -1;
    parser->dsc.lastSymbol = -1;
    parser->dsc.category = -1;
    // Slots are planned from the section before the repository allocates room for them.
    Repos_planSlotsFrom0183(repos, section);
    const int rc = Repos_allocate(repos, kSinkChannelN183);
    int aisRc = 0;
    // The loop goes on after a failure so that N183Parser_free can walk the whole array. The first
    // error is kept, and a repository error takes precedence over it.
    for (AISReassembly& r : parser->ais) {
        const int one = AISReassembly_init(&r);
        aisRc = aisRc != 0 ? aisRc : one;
    }
    return rc != 0 ? rc : aisRc;
}

void N183Parser_free(N183Parser* parser)
{
    parser->dscHold.length = 0;
    for (AISReassembly& r : parser->ais)
        AISReassembly_free(&r);
}

// 0 means that the sentence was recognised and handled, not that its fields converted: the results
// of field parsing and of the AIS and event paths are not passed on.
int N183Parser_processSentence(N183Parser* p, const char* text, std::uint32_t length)
{
    const int split = SentenceFields_split(&p->sentence, text, length);
    if (split != 0)
        return split;
    // Proprietary sentences leave before the formatter lookup, as they have a handler of their
    // own.
    if (p->sentence.proprietary)
        return ProprietarySentence_process(p);
    p->record = N183Section_findSentence(p->section, p->sentence.formatter);
    if (p->record == nullptr || !N183Record_rxEnabled(p->record))
        return QVN_ERR_TR_NO_RECORD;
    p->group = p->record[N183REC_GROUP];
    // Engine instance and unit references hold for one sentence; without this, a unit letter from
    // the last one would label values in the next.
    std::memset(&p->keys, 0, sizeof(p->keys));
    const int sequence = MultiSentence_check(p);
    // A nonzero answer ends the sentence before any field is stored.
    if (sequence != 0)
        return sequence;
    if (N183Record_isEncapsulated(p->record)) {
        AISSentence_process(p);
        return 0;
    }
    if (N183Record_isEvent(p->record)) {
        processEvent(p);
        return 0;
    }
    Repos_beginCycle(p->repos);
    const int rc = parseFields(p);
    MultiSentence_done(p, rc == 0);
    // Needs a message that parsed and is complete. The count and satellite status come before the
    // commit because both read the values just received from the shadow set.
    if (rc == 0 && p->tracker.complete && N183Record_hasTuples(p->record)) {
        storeTupleCount(p);
        if (isFormatter(p, "GSV"))
            updateSatelliteStatus(p);
        commitMessage(p);
    }
    // Closes the cycle opened before parseFields, also after a failed parse.
    Repos_markCycle(p->repos);
    return 0;
}

// A null engine, sentence or text is ignored, and the result code of the parser is not reported to
// the caller.
void TranslationEngine_processSentence(TranslationEngine* engine, const ReceivedSentence* sentence)
{
    if (engine == nullptr || sentence == nullptr || sentence->text == nullptr)
        return;
    // The length is limited while it still has 64 bits; narrowing alone would turn 4294967306 into
    // 10.
    const std::uint64_t length = sentence->length < kSentenceMaxText ? sentence->length : kSentenceMaxText + 1;
    N183Parser_processSentence(&engine->parser, sentence->text, static_cast<std::uint32_t>(length));
}
