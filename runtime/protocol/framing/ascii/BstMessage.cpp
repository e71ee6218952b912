/*
 * Keeps completed messages in arrival order, with a running byte total that limits how much may
 * wait. push adds a message's buffer length and pop subtracts it, so a message must keep its
 * length while queued.
 */
#include "runtime/protocol/framing/ascii/BstMessage.h"

#include "common/errors/QVNErrorCode.h"
#include "common/kit/NullEndpoint.h"

#include <algorithm>

namespace CommonLib {

QuorKitLib::IEndpoint* sharedNullEndpoint()
{
    static QuorKitLib::NullEndpoint endpoint;
    return &endpoint;
}

BstMessage::BstMessage(std::size_t capacity, QuorKitLib::IEndpoint* endpoint)
    : m_buffer(capacity)
    , m_endpoints { endpoint != nullptr ? endpoint : sharedNullEndpoint() }
{
}

int BstMessageQueue::push(std::shared_ptr<BstMessage> message)
{
    // Tested before adding, so with 1023 bytes queued one more message of whatever size still goes
    // in.
    if (m_queuedBytes >= kByteBudget)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    m_queuedBytes += message->buffer().length();
    m_highestQueuedBytes = std::max(m_highestQueuedBytes, m_queuedBytes);
    m_messages.push_back(std::move(message));
    return 0;
}

std::shared_ptr<BstMessage> BstMessageQueue::pop()
{
    if (m_messages.empty())
        return {};
    auto message = std::move(m_messages.front());
    m_messages.pop_front();
    m_queuedBytes -= message->buffer().length();
    return message;
}

} // namespace CommonLib
