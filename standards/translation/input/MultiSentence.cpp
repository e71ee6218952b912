/*
 * Decides whether a sentence of a multi-sentence message fits what came before it, using a few
 * slots that each hold one message in progress. For each sentence MultiSentence_check runs first
 * and picks the slot, the fields are parsed, and MultiSentence_done then advances or frees that
 * slot. The tracker's current index carries the choice between the two calls, with -1 meaning that
 * no slot is involved. The tuple and serial queries read through the same index, so they answer
 * for the sentence checked last.
 */
#include "standards/translation/input/MultiSentence.h"

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBSections.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/input/N183Parser.h"

namespace {

// Below any real sentence number or total, so an unreadable counter fails the order check without
// a test of its own. Unreadable ids all become this value and so compare as equal.
constexpr std::int32_t kUnreadable = -100;
constexpr std::uint8_t kMultiSentence = 0x01;
constexpr std::uint8_t kSequentialId = 0x02;
constexpr std::uint32_t kRecordFlags = 11;

std::int32_t readCounter(const N183Parser* p, std::uint32_t position)
{
    std::int32_t value = 0;
    bool valid = false;
    if (N183Text_parseInteger(SentenceFields_at(&p->sentence, position), 2, &value, &valid) != 0 || !valid)
        return kUnreadable;
    return value;
}

// A null record marks a free slot. The other members must stay as they are: MultiSentence_done
// still reads the tuple count of a slot it has just freed, and MultiSentence_serial may read its
// serial afterwards.
void freeSlot(MultiSentenceSlot* slot)
{
    slot->record = nullptr;
}

// The channel letter of an encapsulation sentence ('A', 'B', '1', '2'; 0 when empty or the
// record has no channel field).
char channelOf(const N183Parser* p)
{
    for (std::uint32_t i = 0; i < p->record[N183REC_FIELD_COUNT]; ++i) {
        const std::uint8_t* f = N183Section_fieldOf(p->section, p->record, i);
        if (f == nullptr)
            break;
        if (f[N183F_DATA_TYPE] == DT0183_AISChannel)
            return SentenceFields_at(&p->sentence, f[N183F_POSITION])[0];
    }
    return 0;
}

// AIS messages are told apart by channel and sequential id as well as by sentence: a
// receiver interleaves the messages of its two channels, and single-sentence messages, with
// each other.
int checkEncapsulated(N183Parser* p, std::int32_t total, std::int32_t number, std::int32_t id)
{
    MultiSentenceTracker& t = p->tracker;
    const char channel = channelOf(p);
    // The id is part of the key here, so a sentence with another id finds no slot and leaves the
    // waiting message alone. A free slot cannot match, its record being null.
    auto same = [p, channel, id](const MultiSentenceSlot& slot) {
        return slot.record == p->record && slot.channel == channel && slot.messageId == id;
    };
    if (number == 1) {
        if (total < 1)
            return QVN_ERR_TR_NO_RECORD;
        if (total == 1) {
            // Complete in itself: it takes no slot, so the messages being assembled stay.
            t.complete = true;
            return 0;
        }
        // Slots are tried in order of preference: one already holding this message, which starts
        // over; then a free one; then an occupied one taken in rotation, whose message is lost, so
        // that its remaining sentences fail with QVN_ERR_TR_SEQUENCE.
        std::int32_t chosen = -1;
        for (std::uint32_t i = 0; i < kMultiSentenceSlots && chosen < 0; ++i) {
            if (same(t.slots[i]))
                chosen = static_cast<std::int32_t>(i);
        }
        for (std::uint32_t i = 0; i < kMultiSentenceSlots && chosen < 0; ++i) {
            if (t.slots[i].record == nullptr)
                chosen = static_cast<std::int32_t>(i);
        }
        if (chosen < 0) {
            chosen = static_cast<std::int32_t>(t.nextEvicted);
            t.nextEvicted = (t.nextEvicted + 1) % kMultiSentenceSlots;
        }
        MultiSentenceSlot& slot = t.slots[chosen];
        slot.record = p->record;
        slot.channel = channel;
        slot.total = total;
        // Stays at 1 until the fields are parsed; MultiSentence_done raises it. A first sentence
        // that fails to parse thus makes sentence 2 fail the comparison below.
        slot.expected = 1;
        slot.messageId = id;
        slot.tuples = 0;
        slot.serial = t.serialCounter++;
        t.current = chosen;
        return 0;
    }
    t.first = false;
    for (std::uint32_t i = 0; i < kMultiSentenceSlots; ++i) {
        MultiSentenceSlot& slot = t.slots[i];
        if (!same(slot))
            continue;
        // A gap or a repeat drops the whole message. The current index is still -1 at this point,
        // so a following MultiSentence_done does not touch the freed slot.
        if (number != slot.expected) {
            freeSlot(&slot);
            return QVN_ERR_TR_SEQUENCE;
        }
        t.current = static_cast<std::int32_t>(i);
        return 0;
    }
    return QVN_ERR_TR_SEQUENCE;
}

} // namespace

// Starts from the state of a complete single sentence, which is the final answer for records
// without the multi-sentence flag. For the others completeness is withdrawn until the last
// sentence has been parsed.
int MultiSentence_check(N183Parser* p)
{
    MultiSentenceTracker& t = p->tracker;
    t.sentenceTuples = 0;
    t.current = -1;
    t.first = true;
    t.complete = true;
    const std::uint8_t flags = p->record[kRecordFlags];
    if ((flags & kMultiSentence) == 0)
        return 0;
    const std::int32_t total = readCounter(p, 0);
    const std::int32_t number = readCounter(p, 1);
    // Records without a sequential id use 0 throughout, so the id comparison further down holds
    // for them.
    const std::int32_t id = (flags & kSequentialId) != 0 ? readCounter(p, 2) : 0;
    t.complete = false;
    if (N183Record_isEncapsulated(p->record))
        return checkEncapsulated(p, total, number, id);
    if (number == 1) {
        if (total < 1)
            return QVN_ERR_TR_NO_RECORD;
        // The record alone identifies the message here, so a new first sentence of the same record
        // replaces an unfinished message even if its id differs.
        std::int32_t chosen = -1;
        for (std::uint32_t i = 0; i < kMultiSentenceSlots && chosen < 0; ++i) {
            if (t.slots[i].record == p->record)
                chosen = static_cast<std::int32_t>(i);
        }
        for (std::uint32_t i = 0; i < kMultiSentenceSlots && chosen < 0; ++i) {
            if (t.slots[i].record == nullptr)
                chosen = static_cast<std::int32_t>(i);
        }
        if (chosen < 0) {
            chosen = static_cast<std::int32_t>(t.nextEvicted);
            t.nextEvicted = (t.nextEvicted + 1) % kMultiSentenceSlots;
        }
        MultiSentenceSlot& slot = t.slots[chosen];
        slot.record = p->record;
        slot.channel = 0;
        slot.total = total;
        slot.expected = 1;
        slot.messageId = id;
        slot.tuples = 0;
        slot.serial = t.serialCounter++;
        t.current = chosen;
        return 0;
    }
    t.first = false;
    for (std::uint32_t i = 0; i < kMultiSentenceSlots; ++i) {
        MultiSentenceSlot& slot = t.slots[i];
        if (slot.record != p->record)
            continue;
        if (number != slot.expected) {
            freeSlot(&slot);
            return QVN_ERR_TR_SEQUENCE;
        }
        // Since the id is not part of the key, a different one is found here and ends the message
        // with its own error code.
        if (id != slot.messageId) {
            freeSlot(&slot);
            return QVN_ERR_TR_SEQUENCE_ID;
        }
        t.current = static_cast<std::int32_t>(i);
        return 0;
    }
    return QVN_ERR_TR_SEQUENCE;
}

// In a message of three sentences, expected goes from 1 to 2 to 3, and the third successful call
// finds 3 >= 3 and frees the slot. The total stored with the first sentence is the one that
// counts.
void MultiSentence_done(N183Parser* p, bool parsed)
{
    MultiSentenceTracker& t = p->tracker;
    // Without a slot the sentence is the whole message, so its own tuples are the message's.
    if (t.current < 0) {
        t.messageTuples = t.sentenceTuples;
        t.sentenceTuples = 0;
        return;
    }
    MultiSentenceSlot& slot = t.slots[t.current];
    if (parsed) {
        if (slot.expected >= slot.total) {
            freeSlot(&slot);
            t.complete = true;
        } else {
            ++slot.expected;
        }
    }
    // Added after a failed parse as well, because tuples stored before the error still count
    // towards the message.
    slot.tuples = static_cast<std::uint8_t>(slot.tuples + t.sentenceTuples);
    t.messageTuples = slot.tuples;
    t.sentenceTuples = 0;
}

// Leaves out the sentence being parsed until MultiSentence_done has added it. Without a slot there
// are no earlier sentences, hence 0.
std::uint8_t MultiSentence_earlierTuples(const N183Parser* p)
{
    const MultiSentenceTracker& t = p->tracker;
    return t.current >= 0 ? t.slots[t.current].tuples : 0;
}

// The sentences of one message share the serial its slot got with the first of them. Without a
// slot the counter's present value is returned and the counter is not advanced.
std::uint32_t MultiSentence_serial(const N183Parser* p)
{
    const MultiSentenceTracker& t = p->tracker;
    return t.current >= 0 ? t.slots[t.current].serial : t.serialCounter;
}
