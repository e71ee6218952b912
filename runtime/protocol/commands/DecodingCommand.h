#pragma once
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/commands/Command.h"

#include <cstdint>
#include <type_traits>

namespace QCCompLib {

template <typename Result> BemResult& resultHead(Result& result)
{
    if constexpr (std::is_same_v<Result, BemResult>)
        return result;
    else
        return result.head;
}

// A command answered by one message that one decoder reads into the caller's record. The
// record belongs to the caller and must outlive execute.
template <typename Result, int (*Decode)(const ByteZoz*, Result*)> class DecodingCommand : public Command {
public:
    DecodingCommand(std::shared_ptr<MsgFrontend> frontend, Result* result, Encrypt* cipher, std::uint32_t responseId,
        std::uint32_t timeoutMs, std::uint32_t retries)
        : Command(std::move(frontend), cipher, responseId, timeoutMs, retries)
        , m_result(result)
    {
    }

protected:
    void onResponse(ByteZoz* message) override
    {
        if (m_result == nullptr) {
            completeWith(QVN_ERR_NO_OBJECT);
            return;
        }
        const int code = Decode(message, m_result);
        if (code == 0)
            stampTimes(resultHead(*m_result));
        complete(code, resultHead(*m_result).header);
    }

    Result* m_result;
};

// A request without parameters, answered under its id - 0x100. Classes whose callers choose the
// repetitions take them in the constructor; the others repeat kDefaultRetries times.
template <std::uint16_t RequestId, std::uint32_t DefaultMs, std::uint32_t DefaultRetries, bool CallerRetries,
    typename Result, int (*Decode)(const ByteZoz*, Result*)>
class PlainCommand : public DecodingCommand<Result, Decode> {
public:
    static constexpr std::uint16_t kRequestId = RequestId;
    static constexpr std::uint16_t kResponseId = RequestId - 0x100;
    static constexpr std::uint32_t kDefaultTimeoutMs = DefaultMs;
    static constexpr std::uint32_t kDefaultRetries = DefaultRetries;

    PlainCommand(std::shared_ptr<MsgFrontend> frontend, Result* result, Encrypt* cipher,
        std::uint32_t timeoutMs) requires(!CallerRetries)
        : DecodingCommand<Result, Decode>(std::move(frontend), result, cipher, kResponseId, timeoutMs, DefaultRetries)
    {
    }
    PlainCommand(std::shared_ptr<MsgFrontend> frontend, Result* result, Encrypt* cipher, std::uint32_t timeoutMs,
        std::uint32_t retries) requires(CallerRetries)
        : DecodingCommand<Result, Decode>(std::move(frontend), result, cipher, kResponseId, timeoutMs, retries)
    {
    }

protected:
    int encode() override { return bem_putHeader(RequestId, &this->m_request, 0); }
};

// Data that does not fit one request is refused whole rather than sent cut.
inline bool fitsOneRequest(std::size_t count)
{
    return count <= kBemMaxRequestPayload;
}

} // namespace QCCompLib
