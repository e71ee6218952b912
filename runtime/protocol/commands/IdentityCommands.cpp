/*
 * Collects the two identity answers that can span several messages, the supported PGN list and the
 * product information. Each onResponse call decodes one message into the caller's record and
 * returns without completing while pieces are still outstanding, so the command goes on waiting.
 * Progress is kept in the caller's record for the list and in m_parts for the product information.
 */
#include "runtime/protocol/commands/IdentityCommands.h"

#include <cstring>

namespace QCCompLib {

// The header declares both as extern templates, so other units link against these definitions.
template class SetCANInfoField<41027>;
template class SetCANInfoField<41028>;

GetSupportedPGNList::GetSupportedPGNList(std::shared_ptr<MsgFrontend> frontend, SupportedPgnListResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs, std::uint32_t retries)
    : Command(std::move(frontend), cipher, 0xA040, timeoutMs, retries)
    , m_result(result)
{
    // onResponse compares receivedCount with totalCount, so a count left from an earlier use of
    // the record must not carry over.
    if (m_result != nullptr) {
        m_result->transferId = 0;
        m_result->receivedCount = 0;
    }
}

void GetSupportedPGNList::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    const int code = bem_decodeSupportedPgnList(message, m_result);
    if (code != 0)
        return complete(code, m_result->head.header);
    stampTimes(m_result->head);
    // With fewer entries than announced nothing is completed, and the next message continues the
    // list.
    if (m_result->receivedCount == m_result->totalCount)
        complete(0, m_result->head.header);
}

GetNMEAProductInfo::GetNMEAProductInfo(std::shared_ptr<MsgFrontend> frontend, ProductInfoResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs, std::uint32_t retries)
    : Command(std::move(frontend), cipher, 0xA041, timeoutMs, retries)
    , m_result(result)
{
}

int GetNMEAProductInfo::encode()
{
    // Each repetition asks for the whole answer again, so parts of an earlier one must not make
    // a later one look complete.
    for (bool& part : m_parts)
        part = false;
    return bem_putHeader(0xA141, &m_request, 0);
}

bool GetNMEAProductInfo::allPartsIn() const
{
    for (bool part : m_parts)
        if (!part)
            return false;
    return true;
}

void GetNMEAProductInfo::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    constexpr std::size_t kPartOneLength = 20;
    BemHeader header {};
    if (bem_decodeResponseHeader(message, &header) == 0) {
        const std::uint32_t sequence = header.sequence;
        // A first message of any length but 20 is the whole answer at once; exactly 20 means the
        // fixed fields alone, with texts to follow.
        if ((sequence == 1 && message->length != kPartOneLength) || sequence == 6) {
            const int code = bem_decodeProductInfo(message, m_result);
            return complete(code, m_result->head.header);
        }
        if (sequence == 1) {
            const int code = bem_decodeProductInfoPart1(message, m_result);
            if (code != 0)
                return complete(code, m_result->head.header);
            m_parts[0] = true;
        } else if (sequence >= 2 && sequence <= 5) {
            ProductInfoTextResult text {};
            const int code = bem_decodeProductInfoText(message, &text);
            if (code != 0)
                return complete(code, text.head.header);
            char* slots[] = { m_result->info.modelId, m_result->info.softwareVersion, m_result->info.modelVersion,
                m_result->info.modelSerialCode };
            // Sequence 2 fills slot 0 (modelId) and sequence 5 slot 3 (modelSerialCode), while
            // m_parts counts from sequence 1.
            std::memcpy(slots[sequence - 2], text.text, kProductInfoTextSize);
            m_result->head.header = text.head.header;
            m_parts[sequence - 1] = true;
            if (sequence == 5)
                stampTimes(m_result->head);
        }
    }
    if (allPartsIn())
        complete(0, BemHeader {});
}

} // namespace QCCompLib
