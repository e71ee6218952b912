#pragma once
#include "runtime/protocol/codec/TransferPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <vector>

namespace QCCompLib {

// Asks the device for mass data transfers of the given channels (0xA902 both ways). A pair
// list longer than one request holds is refused by the encoder (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never cut.
class MDTRequestTransfer : public DecodingCommand<MdtRequestResult, bem_decodeMdtRequest> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The model id the host names in the request's header.
    static constexpr std::uint32_t kHostModelId = 39;
    MDTRequestTransfer(
        std::shared_ptr<MsgFrontend> frontend, MdtRequestResult* result, Encrypt* cipher, std::uint32_t timeoutMs)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA902, timeoutMs, 1)
    {
    }
    void setPairs(std::size_t count, const MdtChannelPair* pairs)
    {
        if (pairs != nullptr)
            m_pairs.assign(pairs, pairs + count);
        else
            m_pairs.clear();
    }

protected:
    int encode() override
    {
        BemHostHeader header {};
        bem_initHostHeader(&header, kHostModelId, 0);
        return bem_encodeMdtRequest(&m_request, &header, m_pairs.size(), m_pairs.data());
    }

private:
    std::vector<MdtChannelPair> m_pairs;
};

} // namespace QCCompLib
