#pragma once
#include "runtime/protocol/codec/TunnelPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <vector>

namespace QCCompLib {

// The echo (0xA118) and JSON-RPC (0xA119) tunnels are both answered under 0xA018. They run one
// at a time per link, and each takes only an answer of its own kind: an echo its own bytes
// back, a JSON-RPC call a JSON text (or a device error), so a late answer to one cannot
// complete the other.
class EchoCommand : public DecodingCommand<ByteArrayResult, bem_decodeByteArray> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The request bytes are the caller's and must outlive execute.
    EchoCommand(std::shared_ptr<MsgFrontend> frontend, const ByteZoz* request, ByteArrayResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs);
    int execute(std::shared_ptr<ICommandEndPoint> endpoint) override;

protected:
    int encode() override;
    void onResponse(ByteZoz* message) override;

private:
    const ByteZoz* m_requestBytes;
};

class JSONRpcCommand : public DecodingCommand<ByteArrayResult, bem_decodeByteArray> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    JSONRpcCommand(std::shared_ptr<MsgFrontend> frontend, const ByteZoz* request, ByteArrayResult* result,
        Encrypt* cipher, std::uint32_t timeoutMs);
    int execute(std::shared_ptr<ICommandEndPoint> endpoint) override;

protected:
    int encode() override;
    void onResponse(ByteZoz* message) override;

private:
    const ByteZoz* m_requestBytes;
};

// A key or value too long for the device is refused by the encoder (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never emptied:
// a set with an emptied value would silently become a read.
class GetNonVolKeyValuePair : public DecodingCommand<KeyValueResult, bem_decodeKeyValue> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetNonVolKeyValuePair(std::shared_ptr<MsgFrontend> frontend, KeyValueResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t structureVariantId, const std::uint8_t* key,
        std::size_t keySize);

protected:
    int encode() override;

private:
    std::uint32_t m_variant;
    std::vector<std::uint8_t> m_key;
};

class SetNonVolKeyValuePair : public DecodingCommand<KeyValueResult, bem_decodeKeyValue> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 1;
    SetNonVolKeyValuePair(std::shared_ptr<MsgFrontend> frontend, KeyValueResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t structureVariantId, const std::uint8_t* key,
        std::size_t keySize, const std::uint8_t* value, std::size_t valueSize);

protected:
    int encode() override;

private:
    std::uint32_t m_variant;
    std::vector<std::uint8_t> m_key;
    std::vector<std::uint8_t> m_value;
};

} // namespace QCCompLib
