/*
 * Feeds NMEA 0183 sentences and PGN messages into one translation engine and passes on what the
 * engine makes of them. Input is repacked into the engine's own records; output comes back through
 * two static callbacks, which receive the object as their user pointer, build a message and call
 * the observers in turn. Observers are held as plain pointers with no lock around the table, so
 * each must stay alive for as long as the engine can call back.
 */
#include "model/translation/TranslateN183N2K_Using_KTR_c.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ticks/TickCounter.h"
#include "model/messages/N183Msg.h"
#include "model/messages/N183Sentence.h"
#include "model/messages/N2KMsg.h"
#include "standards/translation/engine/TranslationEngine.h"

namespace QuorKitLib {

namespace {

// The asterisk, two checksum digits, CR and LF that the sentence's line adds to its text.
constexpr std::uint32_t kLineOverhead = 5;

// Both sentence inputs end here. Text longer than kN183MaxSentence is cut, not refused.
void inputRecord(TranslationEngine& engine, const char* text, std::uint32_t length)
{
    if (length > kN183MaxSentence)
        length = kN183MaxSentence;
    // The engine gets its own copy, NUL-terminated, stamped now.
    char copy[kN183RecordCapacity];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    // The size counts the NUL: 40 characters go in as length 40 and size 41. The text is a stack
    // array that ends with this call.
    const ReceivedSentence sentence { tickCount(), length, std::uint64_t { length } + 1, copy };
    TranslationEngine_inputSentence(&engine, &sentence);
}

} // namespace

TranslateN183N2K_Using_KTR_c::TranslateN183N2K_Using_KTR_c(const StandardsLib::IDBAccess& access)
    : m_engine(std::make_unique<TranslationEngine>())
{
    m_initResult = TranslationEngine_init(
        m_engine.get(), access.n183Section(), access.n2kSection(), &onSentence, this, &onPgn, this);
}

TranslateN183N2K_Using_KTR_c::~TranslateN183N2K_Using_KTR_c()
{
    // The body runs before m_engine deletes the structure, so the engine still exists while its
    // contents are released.
    TranslationEngine_free(m_engine.get());
}

void TranslateN183N2K_Using_KTR_c::inputN2K(const N2KMsg& message)
{
    const N2KPayload payload { message.timestamp, message.PGN, message.priority, message.source, message.destination,
        message.N2KMsg_s::length, kN2KPayloadCapacity, message.N2KMsg_s::data };
    TranslationEngine_inputN2K(m_engine.get(), &payload);
}

void TranslateN183N2K_Using_KTR_c::inputN183(const N183Msg& message)
{
    inputRecord(*m_engine, message.record()->text, message.record()->length);
}

void TranslateN183N2K_Using_KTR_c::inputSentence(const N183SentenceRecord& record)
{
    inputRecord(*m_engine, record.text, record.length);
}

int TranslateN183N2K_Using_KTR_c::addObserver(StandardsLib::IMessageObserver* observer)
{
    for (int i = 0; i < m_observerCount; ++i)
        if (m_observers[i] == observer)
            return i;
    // Tested after the search, so a full table still gives a registered observer its position.
    // Null is never stored, so the callbacks can call each entry unchecked.
    if (observer == nullptr || m_observerCount >= m_observerLimit)
        return -1;
    m_observers[m_observerCount] = observer;
    return m_observerCount++;
}

// The sentence goes out with its checksum, as a line carries it.
void TranslateN183N2K_Using_KTR_c::onSentence(void* user, ::N183Controller* controller)
{
    auto* self = static_cast<TranslateN183N2K_Using_KTR_c*>(user);
    std::uint32_t length = 0;
    std::uint32_t stamp = 0;
    const char* text = N183Controller_sentence(controller, &length, &stamp);
    if (text == nullptr || length == 0)
        return;
    N183SentenceRecord record {};
    // Leaves room for the asterisk and two digits. Cutting before the sum is taken makes the
    // checksum match the text that goes out.
    length = std::min<std::uint32_t>(length, kN183MaxSentence - 3);
    std::memcpy(record.text, text, length);
    std::uint8_t sum = 0;
    // Starts at 1 because the leading "$" or "!" does not count towards the checksum.
    for (std::uint32_t i = 1; i < length; ++i)
        sum ^= static_cast<std::uint8_t>(text[i]);
    std::snprintf(record.text + length, 4, "*%02X", sum);
    record.length = length + 3;
    record.timestamp = stamp;
    // A text of 60 characters counts as 65.
    self->m_characters += length + kLineOverhead;
    // One message is shared by all observers, so a change made by one would be seen by the others.
    auto message = std::make_shared<N183Msg>(record);
    for (int i = 0; i < self->m_observerCount; ++i)
        self->m_observers[i]->onN183Message(message);
}

void TranslateN183N2K_Using_KTR_c::onPgn(void* user, ::N2KController* controller)
{
    auto* self = static_cast<TranslateN183N2K_Using_KTR_c*>(user);
    N2KMsg_s frame {};
    frame.timestamp = tickCount();
    frame.PGN = controller->pgn;
    frame.priority = controller->priority;
    frame.source = 0;
    frame.destination = kN2KGlobalAddress;
    frame.length = static_cast<std::uint32_t>(std::min<std::uint64_t>(controller->buffer.length, kN2KMsgCapacity - 1));
    std::memcpy(frame.data, controller->bytes, frame.length);
    auto message = std::make_shared<N2KMsg>(frame);
    for (int i = 0; i < self->m_observerCount; ++i)
        self->m_observers[i]->onN2KMessage(message);
}

} // namespace QuorKitLib
