/*
 * Asks a device for one PGN by sending its number as the request data, then copies the first
 * accepted reply into the caller's record, if there is one, and completes with 0.
 */
#include "runtime/protocol/commands/N2kIsoRequestCommand.h"

#include <algorithm>
#include <cstring>

namespace QCCompLib {

N2kIsoRequestCommand::N2kIsoRequestCommand(std::shared_ptr<INMEA2k> n2k, Encrypt* cipher, std::uint32_t requestedPgn,
    std::uint8_t destination, N2KMsg_s* reply, std::uint32_t timeoutMs)
    : N2kCommand(
        std::move(n2k), cipher, 0, kPriority, kIsoRequestPgn, destination, sizeof m_request, m_request, timeoutMs)
    , m_requestedPgn(requestedPgn)
    , m_destination(destination)
    , m_reply(reply)
{
    // Low byte first: 0x1F014 starts 0x14, 0xF0, 0x01. The base constructor only stored the
    // pointer, so filling the array now is early enough.
    for (std::size_t i = 0; i < sizeof m_request; ++i)
        m_request[i] = static_cast<std::uint8_t>(requestedPgn >> (8 * i));
}

void N2kIsoRequestCommand::onReply(const std::uint8_t* data, std::size_t length)
{
    if (m_reply != nullptr) {
        std::memset(m_reply, 0, sizeof *m_reply);
        m_reply->PGN = m_requestedPgn;
        m_reply->source = m_destination;
        m_reply->destination = kN2KGlobalAddress;
        m_reply->length = static_cast<std::uint32_t>(std::min<std::size_t>(length, sizeof m_reply->data));
        std::memcpy(m_reply->data, data, m_reply->length);
    }
    complete(0);
}

} // namespace QCCompLib
