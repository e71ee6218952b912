#pragma once
#include "model/messages/QuorZoz.h"

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

namespace QuorKitLib {
class IEndpoint;
}

namespace CommonLib {

// The do-nothing end point of messages that have none of their own; one for the library.
QuorKitLib::IEndpoint* sharedNullEndpoint();

// A message that a text-line parser made: the BST-shaped bytes in a buffer of its own, and the
// end point it belongs to.
class BstMessage {
public:
    // Without an end point the message refers to the shared null end point.
    explicit BstMessage(std::size_t capacity, QuorKitLib::IEndpoint* endpoint = nullptr);
    virtual ~BstMessage() = default;
    BstMessage(const BstMessage&) = delete;
    BstMessage& operator=(const BstMessage&) = delete;

    QuorZoz& buffer() { return m_buffer; }
    ByteZoz* record() { return m_buffer.record(); }
    const std::vector<QuorKitLib::IEndpoint*>& endpoints() const { return m_endpoints; }

private:
    QuorZoz m_buffer;
    std::vector<QuorKitLib::IEndpoint*> m_endpoints;
};

// The messages a parser has completed and its owner has not yet taken, oldest first, within a
// budget of 1024 bytes of messages.
class BstMessageQueue {
public:
    static constexpr std::size_t kByteBudget = 1024;

    // QVN_ERR_BUFFER_NONE_OR_FULL (message dropped) when the queued messages already use the budget; else 0.
    int push(std::shared_ptr<BstMessage> message);
    // The oldest message, or empty.
    std::shared_ptr<BstMessage> pop();

    void setEndpoint(QuorKitLib::IEndpoint* endpoint) { m_endpoint = endpoint; }
    // What new messages are given; null unless set.
    QuorKitLib::IEndpoint* endpoint() const { return m_endpoint; }
    std::size_t queuedBytes() const { return m_queuedBytes; }
    std::size_t highestQueuedBytes() const { return m_highestQueuedBytes; }
    bool empty() const { return m_messages.empty(); }

private:
    std::list<std::shared_ptr<BstMessage>> m_messages;
    std::size_t m_queuedBytes = 0;
    std::size_t m_highestQueuedBytes = 0;
    QuorKitLib::IEndpoint* m_endpoint = nullptr;
};

} // namespace CommonLib
