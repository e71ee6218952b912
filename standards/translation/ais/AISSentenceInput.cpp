/*
 * Turns the fields of one encapsulation sentence into additions to a reassembly entry of the
 * parser and, once the last sentence is in, sends the finished message to the sink. Payload
 * characters and fill bits go to the entry's decoder and counters, while the other usable fields
 * become typed values in its table. On completion the order matters: a stream is open before
 * values go out, the payload is decoded first, the table follows, and the entry is emptied before
 * the stream ends.
 */
#include "standards/translation/ais/AISSentenceInput.h"

#include <cmath>
#include <cstring>

#include "standards/database/DBSections.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/input/MultiSentence.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/input/N183Parser.h"

namespace {

constexpr std::uint32_t kBinaryMessageOffset = 45; // ABM/BBM give messages 6, 8, 12, 14 as 51...
constexpr std::uint32_t kMinimumOffsetMessage = 46;
constexpr std::uint32_t kRecordFieldCount = 10;

FieldValue plainValue(double number, std::int32_t status)
{
    // The zeroed exponent and the multiplier of 1 make one step equal one unit, so 2.6 is held as
    // 3.
    FieldValue v {};
    v.value = std::llround(number);
    v.multiplier = 1;
    v.status = status;
    return v;
}

void addNumber(AISReassembly* r, std::uint32_t type, double number, std::int32_t status)
{
    // The rounded plain value is the fallback: a type without a dictionary row leaves it
    // untouched, which is why the result of the set call is not looked at.
    FieldValue v = plainValue(number, status);
    if (type != 0)
        DictionaryValue_set(&v, static_cast<std::int32_t>(type), number);
    AISReassembly_addValue(r, type, &v);
}

// The message the current sentence belongs to: that of its multi-sentence slot, or the one
// kept for single sentences.
AISReassembly& reassemblyOf(N183Parser* p)
{
    const std::int32_t slot = p->tracker.current;
    // The entry behind the last slot serves a negative slot number, so the array needs one element
    // more than there are slots.
    return p->ais[slot >= 0 ? static_cast<std::uint32_t>(slot) : kMultiSentenceSlots];
}

int takeField(N183Parser* p, const std::uint8_t* f)
{
    AISReassembly& r = reassemblyOf(p);
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const std::uint32_t type = f[N183F_REPOSITORY_TYPE];
    const char* text = SentenceFields_at(&p->sentence, f[N183F_POSITION]);
    const bool vdo = N183Record_isVDO(p->record);
    switch (dataType) {
    case DT0183_Enc_ITURM1371:
        // Characters join only while the entry still carries the serial of this sentence;
        // otherwise they would be mixed into another message's payload.
        if (r.serial == MultiSentence_serial(p) && r.dataType == kAISEncapsulatedDataType)
            AISReassembly_append(&r, text);
        return 0;
    case DT0183_AISChannel: {
        // The channel and the sentence (VDM or VDO) together are the transceiver information
        // of the message; the field's record names no type for it.
        const std::uint32_t channelType = type != 0 ? type : static_cast<std::uint32_t>(RD_AIS_TransceiverInfo);
        // An empty channel field is still information in a VDO, which gets the valid code 4; in
        // other sentences it is stored as not available.
        if (text[0] == '\0') {
            if (vdo)
                addNumber(&r, channelType, 4, FIELD_VALID);
            else
                addNumber(&r, channelType, 0, FIELD_NOT_AVAILABLE);
            return 0;
        }
        // Bit 0 is the channel and bit 1 the sentence: B in a VDM gives 1, B in a VDO gives 3. Any
        // text not starting with B or 2 counts as the first channel.
        addNumber(&r, channelType, (text[0] == 'B' || text[0] == '2' ? 1 : 0) + (vdo ? 2 : 0), FIELD_VALID);
        return 0;
    }
    // Each accepted count replaces the former one, so the last sentence decides: 28 characters
    // with a count of 2 leave 168 - 2 = 166 bits. Other text than a single digit from 0 to 5
    // changes nothing.
    case DT0183_Enc_FillBits:
        // Binary data runs to the end of the payload: the padding of the last character is
        // not part of it.
        if (r.serial == MultiSentence_serial(p) && text[0] >= '0' && text[0] <= '5' && text[1] == '\0')
            r.fillBits = static_cast<std::uint8_t>(text[0] - '0');
        return 0;
    case DT0183_SentTotal:
    case DT0183_SentNum:
    case DT0183_SeqMessageID:
        return 0;
    default:
        break;
    }
    FieldValue parsed;
    if (FieldValue_parse(text, &parsed) != 0 || parsed.status != FIELD_VALID)
        return 0; // an unparsable field is skipped
    double number = DictionaryValue_number(&parsed);
    if (r.addressedOrBroadcast && type == RD_AIS_MessageID) {
        // 51 becomes message 6 with the flag 0, while a plain 6 stays 6 with the flag 1. The flag
        // is stored as an entry of its own because the subtraction loses the difference.
        const bool offset = number >= kMinimumOffsetMessage;
        if (offset)
            number -= kBinaryMessageOffset;
        addNumber(&r, RD_AIS_BinaryDataFlag, offset ? 0 : 1, FIELD_VALID);
    }
    if (type != 0)
        addNumber(&r, type, number, FIELD_VALID);
    return 0;
}

} // namespace

void AISSentence_process(N183Parser* p)
{
    AISReassembly& r = reassemblyOf(p);
    // Only the first sentence empties the entry; later ones must find the characters and values
    // gathered so far. The mark for ABM and BBM has to be set before the fields are taken, since
    // the message id is read differently under it.
    if (p->tracker.first) {
        AISReassembly_reset(&r, MultiSentence_serial(p));
        const bool abm = N183Record_isABM(p->record);
        if (abm || N183Record_isBBM(p->record)) {
            addNumber(&r, RD_AIS_DestinationIndicator, abm ? 1 : 0, FIELD_VALID);
            r.addressedOrBroadcast = true;
        }
    }
    const std::uint32_t fieldCount = p->record[kRecordFieldCount];
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
        if (f == nullptr)
            break;
        takeField(p, f);
    }
    // The entry was picked before this call and stays bound to r, whatever the call does to the
    // current slot.
    MultiSentence_done(p, true);
    if (!p->tracker.complete)
        return;
    if (r.serial == MultiSentence_serial(p) && r.appended)
        r.complete = true;
    // An overflowed message goes out not even in part: its table values are discarded with the
    // payload, and no stream is begun here.
    if (r.overflow) {
        AISReassembly_reset(&r, r.serial);
        return;
    }
    const AISSentenceValue* messageId = AISReassembly_findValue(&r, RD_AIS_MessageID);
    // The payload of ABM and BBM has no message header, so the stream must be begun from the id
    // field before decoding. For VDM and VDO the decoder begins it from the payload.
    if (messageId != nullptr && r.addressedOrBroadcast) {
        const auto id = static_cast<std::uint8_t>(std::llround(DictionaryValue_number(&messageId->value)));
        Sink_beginAISMessage(p->sink, kSinkChannelN183, id, 0, 0);
    }
    if (r.complete && r.dataType == kAISEncapsulatedDataType)
        AISPayload_decode(p->sink, AISReassembly_payload(&r), AISReassembly_payloadBits(&r), r.addressedOrBroadcast,
            p->sink->tracker);
    // The values wait until now because the sink drops items while no stream is open.
    for (std::uint32_t i = 0; i < r.valueCount; ++i)
        Sink_emitValue(p->sink, r.values[i].type, &r.values[i].value);
    AISReassembly_reset(&r, r.serial);
    Sink_end(p->sink);
}
