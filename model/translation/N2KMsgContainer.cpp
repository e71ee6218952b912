/*
 * Keeps its own copies of messages and replays them to a sink or a decoder in list order, with one
 * PGN held back until last when sending. Decoding stamps the stored copies, so it changes their
 * timestamps but not those of the messages passed to append.
 */
#include "model/translation/N2KMsgContainer.h"

#include "standards/translation/decoder/N2KDecoder.h"

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kPgnGnssErrorStatistics = 129547;
const std::string kSeparator(40, '-');

void decodeOne(N2KMsg& message, N2KDecoder* decoder)
{
    // The stamp must come first, because the payload takes the timestamp by value on the next
    // line.
    message.stampNow();
    const N2KPayload payload { message.timestamp, message.PGN, message.priority, message.source, message.destination,
        message.N2KMsg_s::length, kN2KPayloadCapacity, message.N2KMsg_s::data };
    N2KDecoder_decode(decoder, &payload);
}

} // namespace

void N2KMsgContainer::append(const N2KMsg& message)
{
    m_messages.push_back(std::make_unique<N2KMsg>(message));
}

std::size_t N2KMsgContainer::duplicateCount()
{
    std::size_t count = 0;
    // The inner loop stops at the first match, so messages are counted and not pairs: A, A, B
    // gives 2. The work grows with the square of the list size.
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        for (std::size_t j = 0; j < m_messages.size(); ++j) {
            if (i != j && m_messages[i]->sameContent(*m_messages[j])) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void N2KMsgContainer::sendAll(const MessageSink& sink, const TextCallback& text)
{
    const auto sendOne = [&](const N2KMsg& message) {
        if (text)
            text(message.oneLineText());
        if (sink)
            sink(message);
        if (text)
            text(kSeparator);
    };
    // Two passes keep the list order within each group: PGNs 129547, 130306, 129025 go out as
    // 130306, 129025, 129547.
    for (const auto& message : m_messages) {
        if (message->PGN != kPgnGnssErrorStatistics)
            sendOne(*message);
    }
    for (const auto& message : m_messages) {
        if (message->PGN == kPgnGnssErrorStatistics)
            sendOne(*message);
    }
}

void N2KMsgContainer::decodeAll(N2KDecoder* decoder)
{
    if (decoder == nullptr)
        return;
    for (const auto& message : m_messages)
        decodeOne(*message, decoder);
}

void N2KMsgContainer::decodeLast(N2KDecoder* decoder)
{
    // The empty check is needed because back() on an empty vector is undefined.
    if (decoder != nullptr && !m_messages.empty())
        decodeOne(*m_messages.back(), decoder);
}

} // namespace QuorKitLib
