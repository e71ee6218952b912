#pragma once
#include "model/messages/N2KMsgRecord.h"
#include "runtime/protocol/commands/N2kCommand.h"

namespace QCCompLib {

// An ISO request (PGN 59904) for one PGN, sent to one device: the device's next message of that
// PGN answers it, whoever else sends one meanwhile. A device asked for its address claim (PGN
// 60928) so tells which device holds the address now.
class N2kIsoRequestCommand : public N2kCommand {
public:
    static constexpr std::uint32_t kIsoRequestPgn = 59904;
    static constexpr std::uint8_t kPriority = 6;
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;

    // reply receives the answer: its PGN, source and data.
    N2kIsoRequestCommand(std::shared_ptr<INMEA2k> n2k, Encrypt* cipher, std::uint32_t requestedPgn,
        std::uint8_t destination, N2KMsg_s* reply, std::uint32_t timeoutMs);

protected:
    std::uint32_t replyPgn() const override { return m_requestedPgn; }
    void onReply(const std::uint8_t* data, std::size_t length) override;

private:
    std::uint32_t m_requestedPgn;
    std::uint8_t m_destination;
    N2KMsg_s* m_reply;
    // The request's data, the requested PGN: the base sends it from here.
    std::uint8_t m_request[3];
};

} // namespace QCCompLib
