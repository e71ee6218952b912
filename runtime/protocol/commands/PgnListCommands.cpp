/*
 * Collects the receive and transmit PGN lists, which the device may spread over several messages.
 * Each message goes through onResponse, which decodes it into the caller's one result struct and
 * completes the command only when that struct holds the whole list. The constructors reset the
 * progress fields, so gathering starts from nothing.
 */
#include "runtime/protocol/commands/PgnListCommands.h"

namespace QCCompLib {

GetRxPGNEnableList::GetRxPGNEnableList(std::shared_ptr<MsgFrontend> frontend, RxPgnListResult* result, Encrypt* cipher,
    std::uint32_t timeoutMs, std::uint32_t retries)
    : Command(std::move(frontend), cipher, 0xA04E, timeoutMs, retries)
    , m_result(result)
{
    // onResponse compares receivedCount with totalCount, so a count left in a reused struct could
    // end the command too early.
    if (m_result != nullptr) {
        m_result->transferId = 0;
        m_result->receivedCount = 0;
    }
}

void GetRxPGNEnableList::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    const int code = bem_decodeRxPgnList(message, m_result);
    if (code != 0)
        return complete(code, m_result->head.header);
    stampTimes(m_result->head);
    // Returning without completing keeps the command open for the next message: with 40 of 100
    // entries received, nothing is completed yet.
    if (m_result->receivedCount == m_result->totalCount)
        complete(0, m_result->head.header);
}

GetTxPGNEnableList::GetTxPGNEnableList(std::shared_ptr<MsgFrontend> frontend, TxPgnListResult* result, Encrypt* cipher,
    std::uint32_t timeoutMs, std::uint32_t retries)
    : Command(std::move(frontend), cipher, 0xA04F, timeoutMs, retries)
    , m_result(result)
{
    if (m_result != nullptr) {
        m_result->transferId = 0;
        m_result->receivedCount = 0;
        // This marker means the enable bits have not arrived. Without it, onResponse could not
        // tell that half from a real count.
        m_result->enabledPgnCount = kEnabledPgnCountUnknown;
    }
}

void GetTxPGNEnableList::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    const int code = bem_decodeTxPgnList(message, m_result);
    if (code != 0)
        return complete(code, m_result->head.header);
    stampTimes(m_result->head);
    // Entries and enable bits are tested together, so whichever arrives last completes the
    // command.
    if (m_result->receivedCount == m_result->totalCount && m_result->enabledPgnCount != kEnabledPgnCountUnknown)
        complete(0, m_result->head.header);
}

} // namespace QCCompLib
