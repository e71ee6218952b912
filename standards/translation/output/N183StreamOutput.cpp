/*
 * Turns the decoded stream events of NMEA 2000 messages into NMEA 0183 sentences. BEGIN copies the
 * stream kind from the sink and prepares an AIS payload, a GST or DSC sentence, or "$PUCG"; later
 * events go to the handler of that kind, and END sends the result. State lives in the controller:
 * streamStatus is 0 while a stream runs, idle after it, or the error that stopped a group. Values
 * that cannot be written on arrival wait in the value table or in c->dsc until END, so BEGIN has
 * to come first to clear them.
 */
#include "standards/translation/output/N183StreamOutput.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "common/support/SixBit.h"
#include "standards/database/DBSections.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/output/N183Controller.h"
#include "standards/translation/output/N183FieldEncode.h"

namespace {

// For this category, endDsc writes a filler position when none was received.
constexpr std::int32_t kStreamDistressCategory = 112;
constexpr std::int32_t kStreamIdle = 1; // no sentence being assembled

// Searches c->record, so the answer depends on which sentence record is current at the time of the
// call.
const std::uint8_t* fieldOfType(const N183Controller* c, std::uint32_t type)
{
    return N183Section_findFieldByRepositoryType(c->section, c->record, type);
}

// An empty field counts as success here: an unusable value must not stop the rest of the group. A
// type without a field still comes back as QVN_ERR_TR_TYPE_NOT_CARRIED.
int writeFieldOfType(N183Controller* c, std::uint32_t type, const FieldValue* value)
{
    const std::uint8_t* f = fieldOfType(c, type);
    if (f == nullptr)
        return QVN_ERR_TR_TYPE_NOT_CARRIED;
    const int rc = N183Field_encode(c, f, f[N183F_POSITION], f[N183F_UNIT_ROW], value);
    return rc == QVN_TR_FIELD_EMPTY ? 0 : rc;
}

// Puts the text in as it stands, without the unit conversion that N183Field_encode does for
// values.
int writeTextOfType(N183Controller* c, std::uint32_t type, const char* text)
{
    const std::uint8_t* f = fieldOfType(c, type);
    if (f == nullptr)
        return QVN_ERR_TR_TYPE_NOT_CARRIED;
    return SentenceBuilder_setData(&c->builder, f[N183F_POSITION], text);
}

const StreamValue* tableValue(const N183Controller* c, std::uint32_t type)
{
    for (std::uint32_t i = 0; i < c->valueCount; ++i) {
        if (c->values[i].type == type)
            return &c->values[i];
    }
    return nullptr;
}

// The duplicate test comes before the size test, so a repeated type is accepted even when the
// table is full. A full table returns an error that groupEvent stores, and the whole group is then
// dropped.
int keepValue(N183Controller* c, std::uint32_t type, const FieldValue* value)
{
    if (tableValue(c, type) != nullptr)
        return 0; // the first value of a type stays
    if (c->valueCount >= kStreamValueTableSize)
        return QVN_ERR_TR_EXPANSION_FULL;
    c->values[c->valueCount++] = { type, *value };
    return 0;
}

// *number is written only when the result is true, so callers set it beforehand.
bool usableTableValue(const N183Controller* c, std::uint32_t type, double* number)
{
    const StreamValue* v = tableValue(c, type);
    if (v == nullptr || !FieldValue_isUsable(&v->value))
        return false;
    *number = DictionaryValue_number(&v->value);
    return true;
}

void beginGroup(N183Controller* c, std::int32_t value)
{
    c->valueCount = 0;
    std::memset(&c->dsc, 0, sizeof(c->dsc));
    // After the memset a 0 would look like a received symbol. -1 means "not received", and being
    // below 100 it also keeps endDsc from writing the time and position part.
    c->dsc.category = -1;
    c->dsc.endOfSequence = -1;
    const char* letters = value == 3 ? "GST" : "DSC";
    std::uint32_t sentences = 0;
    // A failure here stays in streamStatus, which makes groupEvent ignore the rest of the group
    // including END, so nothing is sent.
    c->streamStatus = N183Controller_prepare(c, N183Section_findSentence(c->section, letters), &sentences);
    if (c->streamStatus != 0)
        return;
    c->set = nullptr;
    N183Controller_beginSentence(c, 1);
}

// The values without a field of their own that the end of a DSC call writes. A whole call PGN
// carries more (times of receipt, the expansion flag, ...): keeping those too would fill the
// value table and drop the call.
bool endOfDscReads(std::uint32_t type)
{
    return type == RD_DSC_UTCTimeOfPosition || type == RD_DSC_LatitudeOfVesselReported
        || type == RD_DSC_LongitudeOfVesselReported || type == RD_DSC_SubsequentCommunicationOrSecondTelecommand
        || type == RD_DSC_CallingRxFrequencyOrChannel;
}

// Category and end-of-sequence are remembered for endDsc and then go on to their own field as
// well. Expansion symbols stop here, because they belong in the DSE sentence that follows the DSC
// one.
int dscValue(N183Controller* c, std::uint32_t type, const FieldValue* value)
{
    const double number = DictionaryValue_number(value);
    if (type == RD_DSC_CategorySymbol)
        c->dsc.category = static_cast<std::int32_t>(std::llround(number));
    if (type == RD_DSC_EosSymbol)
        c->dsc.endOfSequence = static_cast<std::int32_t>(std::llround(number));
    if (type == RD_DSC_ExpansionFieldSymbol) {
        // More expansion symbols than a call carries refuse the call.
        if (c->dsc.symbolCount >= kDscExpansionSymbols)
            return QVN_ERR_TR_EXPANSION_FULL;
        c->dsc.symbols[c->dsc.symbolCount] = static_cast<std::int32_t>(std::llround(number));
        // Data of symbol k lies in expansion from dataStart[k] up to dataStart[k + 1]. The first
        // symbol sets dataStart[0] = 0 and dataStart[1] = 0; five data bytes move dataStart[1] to
        // 5; the next symbol then starts at 5. dataStart therefore needs one entry more than
        // symbols.
        c->dsc.dataStart[c->dsc.symbolCount] = c->dsc.expansionLength;
        ++c->dsc.symbolCount;
        c->dsc.dataStart[c->dsc.symbolCount] = c->dsc.expansionLength;
        return 0;
    }
    // A type without a field is kept if endDsc may read it and is otherwise dropped without an
    // error.
    if (fieldOfType(c, type) == nullptr)
        return endOfDscReads(type) ? keepValue(c, type, value) : 0;
    return writeFieldOfType(c, type, value);
}

int dscBytes(N183Controller* c, std::uint32_t type, const ByteZoz* bytes)
{
    char text[128];
    // Leaves one byte of text for the terminating zero.
    const std::size_t n = bytes->length < sizeof(text) - 1 ? bytes->length : sizeof(text) - 1;
    if (type == RD_DSC_MessageAddress || type == RD_DSC_MMSIOfShipInDistress) {
        std::size_t at = 0;
        // Each address byte holds two decimal digits: 12, 34, 56, 78, 5 becomes "1234567805".
        // Bytes of 100 or more have no two-digit form and are left out.
        for (std::size_t i = 0; i < n && i < 5; ++i) {
            if (bytes->data[i] < 100)
                at += static_cast<std::size_t>(std::snprintf(text + at, sizeof(text) - at, "%02u", bytes->data[i]));
        }
        text[at] = '\0';
        if (type == RD_DSC_MessageAddress) {
            // The raw bytes are kept too, since endDsc writes the address again in the DSE
            // sentence.
            std::memcpy(c->dsc.address, bytes->data, n < 5 ? n : 5);
            c->dsc.haveAddress = true;
        }
        return writeTextOfType(c, type, text);
    }
    if (type == RD_DSC_ExpansionFieldData) {
        // Data that comes before any symbol has no owner and is dropped. Data beyond the buffer is
        // cut off.
        if (c->dsc.symbolCount == 0)
            return 0;
        for (std::size_t i = 0; i < n && c->dsc.expansionLength < kDscExpansionBuffer; ++i)
            c->dsc.expansion[c->dsc.expansionLength++] = static_cast<char>(bytes->data[i]);
        c->dsc.dataStart[c->dsc.symbolCount] = c->dsc.expansionLength;
        return 0;
    }
    // Held back until the transmit frequency comes, because both share one field of the sentence.
    // Receive therefore has to arrive before transmit: "012345" and then "067890" give
    // "012345067890".
    if (type == RD_DSC_CallingRxFrequencyOrChannel) {
        const std::size_t k = n < 6 ? n : 6;
        std::memcpy(c->dsc.frequency, bytes->data, k);
        c->dsc.frequency[k] = '\0';
        return 0;
    }
    if (type == RD_DSC_CallingTxFrequencyOrChannel) {
        double latitude = 0;
        // The same field carries either a position or the frequencies. With a usable latitude
        // already in the table it is left for the position that endDsc writes.
        if (usableTableValue(c, RD_DSC_LatitudeOfVesselReported, &latitude))
            return 0;
        const std::size_t have = std::strlen(c->dsc.frequency);
        const std::size_t k = n < 6 ? n : 6;
        std::memcpy(c->dsc.frequency + have, bytes->data, k);
        c->dsc.frequency[have + k] = '\0';
        return writeTextOfType(c, RD_DSC_PositionOrChannelFrequency, c->dsc.frequency);
    }
    std::memcpy(text, bytes->data, n);
    text[n] = '\0';
    return writeTextOfType(c, type, text);
}

// Finishes a DSC call: fills in the fields that depend on several received values, sends the DSC
// sentence, and then sends one DSE sentence if there were expansion symbols. Results of the single
// writes are ignored, so a field the record does not carry does not hold back the sentence.
void endDsc(N183Controller* c)
{
    if (c->dsc.category >= 100) {
        double seconds = 0;
        char text[64];
        if (usableTableValue(c, RD_DSC_UTCTimeOfPosition, &seconds)) {
            const auto s = static_cast<long long>(std::llround(seconds));
            // Hours and minutes of the day, seconds cut off: 45296 s gives 12 and 34, so "1234".
            // The remainder by 24 turns 86400 into "0000".
            std::snprintf(text, sizeof(text), "%02lld%02lld", s / 3600 % 24, s / 60 % 60);
        } else {
            std::strcpy(text, "8888");
        }
        writeTextOfType(c, RD_DSC_TimeOrTelephoneNumber, text);
        double latitude = 0;
        double longitude = 0;
        if (usableTableValue(c, RD_DSC_LatitudeOfVesselReported, &latitude)
            && usableTableValue(c, RD_DSC_LongitudeOfVesselReported, &longitude)) {
            // Ten digits: quadrant (0 NE, 1 NW, 2 SE, 3 SW), then latitude and longitude in
            // degrees and whole minutes. Latitude 52.5 and longitude -4.25 give quadrant 1, 3150
            // and 255 minutes, so "1523000415". The sign lives in the quadrant alone, hence fabs.
            const int quadrant = (latitude < 0 ? 2 : 0) + (longitude < 0 ? 1 : 0);
            const auto latMinutes = static_cast<long long>(std::fabs(latitude) * 60.0);
            const auto lonMinutes = static_cast<long long>(std::fabs(longitude) * 60.0);
            std::snprintf(text, sizeof(text), "%d%02lld%02lld%03lld%02lld", quadrant, latMinutes / 60, latMinutes % 60,
                lonMinutes / 60, lonMinutes % 60);
            writeTextOfType(c, RD_DSC_PositionOrChannelFrequency, text);
        } else if (c->dsc.category == kStreamDistressCategory) {
            writeTextOfType(c, RD_DSC_PositionOrChannelFrequency, "9999999999");
        }
        double subsequent = 0;
        if (usableTableValue(c, RD_DSC_SubsequentCommunicationOrSecondTelecommand, &subsequent)) {
            // tableValue cannot return null here, since usableTableValue has just found the entry.
            FieldValue v = tableValue(c, RD_DSC_SubsequentCommunicationOrSecondTelecommand)->value;
            if (c->dsc.category == kStreamDistressCategory && subsequent < 126) {
                writeFieldOfType(c, RD_DSC_NatureOfDistress, &v);
                writeTextOfType(c, RD_DSC_CommunicationTypeOrSecondTelecommand, "00");
            } else {
                writeFieldOfType(c, RD_DSC_CommunicationTypeOrSecondTelecommand, &v);
            }
        }
    }
    // The DSC sentence has to leave before the DSE sentence is prepared, because both use the same
    // builder.
    N183Controller_send(c);
    if (c->dsc.symbolCount == 0)
        return;
    std::uint32_t sentences = 0;
    if (N183Controller_prepare(c, N183Section_findSentence(c->section, "DSE"), &sentences) != 0)
        return;
    c->sentences = 1;
    N183Controller_beginSentence(c, 1);
    SentenceBuilder_setData(&c->builder, 2, c->dsc.endOfSequence == 122 ? "A" : "R");
    char text[kDscExpansionBuffer + 1];
    if (c->dsc.haveAddress) {
        std::size_t at = 0;
        for (const std::uint8_t byte : c->dsc.address) {
            if (byte < 100)
                at += static_cast<std::size_t>(std::snprintf(text + at, sizeof(text) - at, "%02u", byte));
        }
        text[at] = '\0';
        writeTextOfType(c, RD_DSC_MessageAddress, text);
    }
    const std::uint8_t* symbolField = fieldOfType(c, RD_DSC_ExpansionFieldSymbol);
    // Symbol and data alternate from this position on. With first = 4, the first pair goes to 4
    // and 5 and the second to 6 and 7.
    const std::uint32_t first = symbolField != nullptr ? symbolField[N183F_POSITION] : 4;
    for (std::uint32_t k = 0; k < c->dsc.symbolCount; ++k) {
        // Symbols from 100 up are written without their hundred: 104 becomes "04".
        std::snprintf(text, sizeof(text), "%02d", c->dsc.symbols[k] >= 100 ? c->dsc.symbols[k] - 100 : c->dsc.symbols[k]);
        SentenceBuilder_setData(&c->builder, first + 2 * k, text);
        const std::uint32_t from = c->dsc.dataStart[k];
        const std::uint32_t to = c->dsc.dataStart[k + 1];
        std::memcpy(text, c->dsc.expansion + from, to - from);
        text[to - from] = '\0';
        SentenceBuilder_setData(&c->builder, first + 2 * k + 1, text);
    }
    N183Controller_send(c);
}

// Handles GST and DSC events while streamStatus is 0. The first real error stays in streamStatus
// and, as END is then ignored too, the sentence is never sent. A type the sentence does not carry
// is no such error.
void groupEvent(N183Controller* c, std::uint32_t event, std::uint32_t type, const void* item)
{
    if (c->streamStatus != 0)
        return;
    int rc = 0;
    if (event == SINK_EVENT_VALUE) {
        const auto* value = static_cast<const FieldValue*>(item);
        if (c->streamValue == 4) {
            rc = dscValue(c, type, value);
        } else if (type == RD_UTC) {
            // UTC waits in the value table until END, so that the first one received is the one
            // written.
            rc = keepValue(c, type, value);
        } else {
            rc = writeFieldOfType(c, type, value);
        }
    } else if (event == SINK_EVENT_BYTES) {
        rc = dscBytes(c, type, static_cast<const ByteZoz*>(item));
    } else if (event == SINK_EVENT_END) {
        if (c->streamValue == 4) {
            endDsc(c);
        } else {
            const StreamValue* utc = tableValue(c, RD_UTC);
            if (utc != nullptr && FieldValue_isUsable(&utc->value))
                writeFieldOfType(c, RD_UTC, &utc->value);
            N183Controller_send(c);
        }
        c->streamStatus = kStreamIdle;
        return;
    }
    if (rc != 0 && rc != QVN_ERR_TR_TYPE_NOT_CARRIED)
        c->streamStatus = rc;
}

// index is a field number of the proprietary layout. Unusable values and unlisted numbers leave
// the sentence as it is.
void proprietaryEvent(N183Controller* c, std::uint32_t event, std::uint32_t index, const void* item)
{
    if (event == SINK_EVENT_END) {
        N183Controller_send(c);
        c->streamStatus = kStreamIdle;
        return;
    }
    if (event != SINK_EVENT_PROPRIETARY_FIELD || item == nullptr)
        return;
    const auto* value = static_cast<const FieldValue*>(item);
    const bool usable = FieldValue_isUsable(value);
    char text[24];
    switch (index) {
    case 3:
        if (usable && value->value == 0)
            SentenceBuilder_setData(&c->builder, 0, "STEDS");
        return;
    case 5: {
        static const char kLetters[] = { 'S', 'R', 'Q' };
        if (usable && value->value >= 0 && value->value <= 2) {
            const char letter[2] = { kLetters[value->value], '\0' };
            SentenceBuilder_setData(&c->builder, 1, letter);
        }
        return;
    }
    case 6:
    case 8:
    case 9:
    case 11:
    case 12: {
        // Indexed by field number: 6, 8, 9, 11 and 12 go to data positions 2 to 6. The zeros fill
        // numbers that the case labels do not let through.
        static const std::uint32_t kPositions[13] = { 0, 0, 0, 0, 0, 0, 2, 0, 3, 4, 0, 5, 6 };
        if (!usable)
            return;
        // Writes the stored integer without applying its decimal exponent.
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value->value));
        SentenceBuilder_setData(&c->builder, kPositions[index], text);
        return;
    }
    default:
        return;
    }
}

// Items are only collected in the payload builder. The number of sentences depends on the finished
// length, so writing waits for END.
void aisEvent(N183Controller* c, std::uint32_t event, std::uint32_t type, const void* item)
{
    if (event == SINK_EVENT_VALUE)
        AISPayloadBuilder_value(&c->ais, type, static_cast<const FieldValue*>(item));
    else if (event == SINK_EVENT_BYTES) {
        const auto* bytes = static_cast<const ByteZoz*>(item);
        AISPayloadBuilder_bytes(&c->ais, type, bytes->data, bytes->length);
    } else if (event == SINK_EVENT_END) {
        N183Controller_writeAIS(c);
        c->streamStatus = kStreamIdle;
    }
}

} // namespace

// Kind and value are copied at BEGIN, and the later events of the stream are routed by these
// copies. A kind that is neither AIS nor group is handled as proprietary.
void N183Stream_event(void* user, std::uint32_t event, std::uint32_t type, const void* item)
{
    auto* c = static_cast<N183Controller*>(user);
    if (event == SINK_EVENT_BEGIN) {
        c->streamKind = c->sink->kind;
        c->streamValue = c->sink->value;
        c->streamStatus = 0;
        if (c->streamKind == SINK_KIND_AIS) {
            AISPayloadBuilder_begin(&c->ais, c->sink->ais.messageId, c->sink->ais.part);
        } else if (c->streamKind == SINK_KIND_GROUP) {
            beginGroup(c, c->streamValue);
        } else {
            SentenceBuilder_reset(&c->builder, 8);
            SentenceBuilder_setField(&c->builder, 0, "$PUCG");
        }
        return;
    }
    if (c->streamStatus == kStreamIdle)
        return;
    if (c->streamKind == SINK_KIND_AIS)
        aisEvent(c, event, type, item);
    else if (c->streamKind == SINK_KIND_GROUP)
        groupEvent(c, event, type, item);
    else
        proprietaryEvent(c, event, type, item);
}

int N183Controller_writeAIS(N183Controller* c)
{
    AISPayloadBuilder& b = c->ais;
    if (!b.open)
        return QVN_ERR_TR_NO_RECORD;
    // Transceiver 4, or a value below 128 with bit 1 set such as 2 or 3, means own vessel and
    // gives VDO. 0 and 1 give VDM.
    const bool ownVessel = b.transceiver == 4 || (b.transceiver < 128 && (b.transceiver & 2) != 0);
    const std::uint8_t* record = N183Section_findSentence(c->section, ownVessel ? "VDO" : "VDM");
    if (record == nullptr)
        return QVN_ERR_TR_NO_RECORD;
    if (!N183Record_txEnabled(record) || (c->options & kControllerOptionAIS) == 0)
        return QVN_ERR_TR_NOT_ENABLED;
    c->record = record;
    const std::uint32_t bytes = AISPayloadBuilder_byteLength(&b);
    const std::uint32_t characters = AISPayloadBuilder_characters(&b);
    // Rounds up, so one character more than a full sentence makes two. An empty payload still
    // gives one sentence.
    std::uint32_t sentences = (characters + kAISCharactersPerSentence - 1) / kAISCharactersPerSentence;
    if (sentences == 0)
        sentences = 1;
    c->sentences = static_cast<std::int32_t>(sentences);
    // The sentences of one message share this number. The counter moves on for single-sentence
    // messages too and goes from 9 back to 0.
    c->sequenceId = c->sequenceCounter;
    c->sequenceCounter = static_cast<std::uint8_t>((c->sequenceCounter + 1) % 10);
    ByteZoz source;
    byteZozInitView(&source, b.bytes, bytes);
    for (std::uint32_t s = 0; s < sentences; ++s) {
        N183Controller_beginSentence(c, static_cast<std::int32_t>(s + 1));
        const std::uint32_t first = s * kAISBytesPerSentence;
        const std::uint32_t end = first + kAISBytesPerSentence < bytes ? first + kAISBytesPerSentence : bytes;
        char armour[kAISCharactersPerSentence + 2] = {};
        ByteZoz output;
        // armour has one byte more than the encoder may fill, which leaves room for the
        // terminating zero.
        byteZozInitExternal(&output, armour, kAISCharactersPerSentence + 1);
        sixBitEncodeRange(&source, first, end, &output);
        armour[output.length] = '\0';
        // Padding bits in the last character: 20 bytes are 160 bits, and 27 characters hold 162,
        // so the fill is 2.
        const auto fill = static_cast<std::uint32_t>(output.length * 6 - (end - first) * 8);
        // No field of a VDM or VDO record counts toward a valid count, so an AIS sentence is
        // sent without the "nothing counted" check of the other sentences: it would hold back
        // every one of them.
        for (std::uint32_t i = 0; i < record[10]; ++i) {
            const std::uint8_t* f = N183Section_fieldOf(c->section, record, i);
            if (f == nullptr)
                break;
            char text[4] = {};
            switch (f[N183F_DATA_TYPE]) {
            case DT0183_Enc_ITURM1371:
                SentenceBuilder_setData(&c->builder, f[N183F_POSITION], armour);
                break;
            case DT0183_AISChannel:
                // Odd values are channel B, even ones A. Above 3 no channel is known and the field
                // stays empty.
                if (b.transceiver <= 3)
                    SentenceBuilder_setData(&c->builder, f[N183F_POSITION], (b.transceiver & 1) != 0 ? "B" : "A");
                break;
            case DT0183_Enc_FillBits:
                text[0] = static_cast<char>('0' + fill % 10);
                SentenceBuilder_setData(&c->builder, f[N183F_POSITION], text);
                break;
            default:
                break;
            }
        }
        N183Controller_send(c);
    }
    return 0;
}
