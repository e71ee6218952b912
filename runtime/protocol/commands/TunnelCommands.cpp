/*
 * Sends echo and JSON-RPC requests through one shared answer id, and reads and writes key-value
 * pairs in non-volatile storage. Since both tunnels are answered under the same id, execute holds
 * a lock belonging to the frontend for the whole exchange, and onResponse drops answers that do
 * not fit its own request. The key-value commands need neither step: they copy their arguments and
 * leave answers to the base class.
 */
#include "runtime/protocol/commands/TunnelCommands.h"

#include "runtime/protocol/frontends/MsgFrontend.h"

#include <cstring>

namespace QCCompLib {

namespace {

constexpr std::uint32_t kTunnelAnswerId = 0xA018;

// Looks only at the first byte that is not white space, without parsing the rest. Spaces followed
// by an opening brace pass, while a bare 42 does not, nor does an empty or all-blank answer.
bool isJsonText(const ByteArrayResult& answer)
{
    // The second bound keeps the loop inside the array even if byteCount claims more than it can
    // hold.
    for (std::uint64_t i = 0; i < answer.byteCount && i < kBemMaxByteArray; ++i) {
        const std::uint8_t c = answer.bytes[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

} // namespace

EchoCommand::EchoCommand(std::shared_ptr<MsgFrontend> frontend, const ByteZoz* request, ByteArrayResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs)
    : DecodingCommand(std::move(frontend), result, cipher, kTunnelAnswerId, timeoutMs, 1)
    , m_requestBytes(request)
{
}

int EchoCommand::execute(std::shared_ptr<ICommandEndPoint> endpoint)
{
    // The lock lives in the frontend, so this check has to come before it is taken.
    if (frontend() == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Held until Command::execute returns, so a JSON-RPC call on the same frontend waits for the
    // echo to finish, and the other way round.
    std::lock_guard lock(frontend()->sharedAnswerLock());
    return Command::execute(std::move(endpoint));
}

int EchoCommand::encode()
{
    if (m_requestBytes == nullptr)
        return QVN_ERR_NO_OBJECT;
    return bem_encodeEcho(&m_request, m_requestBytes);
}

void EchoCommand::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    const int code = bem_decodeByteArray(message, m_result);
    // Only a successful answer is compared. A decoding failure or a device error completes the
    // command at once, as it would never match the bytes sent.
    if (code == 0 && m_result->head.header.errorCode == 0) {
        // Lengths are compared first, so memcmp never runs past the shorter one; an empty echo
        // matches without calling it.
        const bool same = m_result->byteCount == m_requestBytes->length
            && (m_requestBytes->length == 0
                || std::memcmp(m_result->bytes, m_requestBytes->data, m_requestBytes->length) == 0);
        // Leaves the command open for its own answer. The result already holds the stranger's
        // bytes by now, and the next decode writes over them.
        if (!same)
            return;
    }
    if (code == 0)
        stampTimes(m_result->head);
    complete(code, m_result->head.header);
}

JSONRpcCommand::JSONRpcCommand(std::shared_ptr<MsgFrontend> frontend, const ByteZoz* request, ByteArrayResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs)
    : DecodingCommand(std::move(frontend), result, cipher, kTunnelAnswerId, timeoutMs, 1)
    , m_requestBytes(request)
{
}

int JSONRpcCommand::execute(std::shared_ptr<ICommandEndPoint> endpoint)
{
    if (frontend() == nullptr)
        return QVN_ERR_NO_OBJECT;
    // This is the same lock that EchoCommand takes; a separate one would let the two tunnels
    // overlap.
    std::lock_guard lock(frontend()->sharedAnswerLock());
    return Command::execute(std::move(endpoint));
}

int JSONRpcCommand::encode()
{
    if (m_requestBytes == nullptr)
        return QVN_ERR_NO_OBJECT;
    // The length is passed explicitly, so the text needs no terminating zero.
    return bem_encodeJsonRpc(&m_request, reinterpret_cast<const char*>(m_requestBytes->data), m_requestBytes->length);
}

void JSONRpcCommand::onResponse(ByteZoz* message)
{
    if (m_result == nullptr)
        return completeWith(QVN_ERR_NO_OBJECT);
    const int code = bem_decodeByteArray(message, m_result);
    // Text that is not JSON is taken for a late echo and ignored, but a device error still ends
    // the call even though it carries no JSON.
    if (code == 0 && m_result->head.header.errorCode == 0 && !isJsonText(*m_result))
        return;
    if (code == 0)
        stampTimes(m_result->head);
    complete(code, m_result->head.header);
}

GetNonVolKeyValuePair::GetNonVolKeyValuePair(std::shared_ptr<MsgFrontend> frontend, KeyValueResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t structureVariantId,
    const std::uint8_t* key, std::size_t keySize)
    : DecodingCommand(std::move(frontend), result, cipher, 0xA01A, timeoutMs, retries)
    , m_variant(structureVariantId)
{
    // The key is copied, so the caller's buffer is free after construction. A null key is kept as
    // an empty one, whatever keySize says.
    if (key != nullptr)
        m_key.assign(key, key + keySize);
}

int GetNonVolKeyValuePair::encode()
{
    return bem_encodeGetKeyValue(&m_request, m_variant, m_key.data(), m_key.size());
}

// Waits on 0xA01A with the same decoder as the get, so a set also fills a KeyValueResult.
SetNonVolKeyValuePair::SetNonVolKeyValuePair(std::shared_ptr<MsgFrontend> frontend, KeyValueResult* result,
    Encrypt* cipher, std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t structureVariantId,
    const std::uint8_t* key, std::size_t keySize, const std::uint8_t* value, std::size_t valueSize)
    : DecodingCommand(std::move(frontend), result, cipher, 0xA01A, timeoutMs, retries)
    , m_variant(structureVariantId)
{
    if (key != nullptr)
        m_key.assign(key, key + keySize);
    if (value != nullptr)
        m_value.assign(value, value + valueSize);
}

int SetNonVolKeyValuePair::encode()
{
    return bem_encodeSetKeyValue(&m_request, m_variant, m_key.data(), m_key.size(), m_value.data(), m_value.size());
}

} // namespace QCCompLib
