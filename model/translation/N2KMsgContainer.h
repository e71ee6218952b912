#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/kit/NullEndpoint.h"
#include "model/messages/N2KMsg.h"

struct N2KDecoder;

namespace QuorKitLib {

// The NMEA 2000 messages a translation produced, kept in the order they came, to be counted,
// sent on or decoded again.
class N2KMsgContainer {
public:
    // Takes each message's frame, in the order of sendAll.
    using MessageSink = std::function<void(const N2KMsg_s& record)>;
    // Takes a message's text, then a line of dashes after the message.
    using TextCallback = std::function<void(const std::string& text)>;

    N2KMsgContainer() = default;
    virtual ~N2KMsgContainer() = default;
    N2KMsgContainer(const N2KMsgContainer&) = delete;
    N2KMsgContainer& operator=(const N2KMsgContainer&) = delete;

    // Keeps a copy of the message.
    void append(const N2KMsg& message);
    // How many messages have at least one other in the list with the same content.
    virtual std::size_t duplicateCount();
    // Every message in list order, but the GNSS error statistics (PGN 129547) after all others.
    virtual void sendAll(const MessageSink& sink, const TextCallback& text = nullptr);
    // Hands every message, stamped with the current tick, to the decoder.
    virtual void decodeAll(N2KDecoder* decoder);
    // The same for the most recent message only.
    virtual void decodeLast(N2KDecoder* decoder);

    std::size_t size() const { return m_messages.size(); }
    const N2KMsg& at(std::size_t index) const { return *m_messages.at(index); }
    const IEndpoint& endpoint() const { return m_endpoint; }
    void clear() { m_messages.clear(); }

private:
    std::vector<std::unique_ptr<N2KMsg>> m_messages;
    NullEndpoint m_endpoint;
};

} // namespace QuorKitLib
