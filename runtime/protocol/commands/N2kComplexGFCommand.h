#pragma once
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/commands/N2kCommand.h"

namespace QCCompLib {

// The values a group-function read or write reply gave back, in parameter order.
struct GroupFunctionResult {
    BemResult head;
    std::uint64_t valueByteCount;
    std::uint8_t values[223];
};

// The NMEA 2000 group-function request (PGN 126208) that reads or writes fields of another
// device's PGN. The request bytes are the caller's, built to the group-function layout.
class N2kComplexGFCommand : public N2kCommand {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    N2kComplexGFCommand(std::shared_ptr<INMEA2k> n2k, GroupFunctionResult* result, Encrypt* cipher,
        std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data, std::uint32_t timeoutMs);
    ~N2kComplexGFCommand() override;

protected:
    void onReply(const std::uint8_t* data, std::size_t length) override;

private:
    bool answersThisRequest(const std::uint8_t* data, std::size_t length) const;
    // The acknowledgement reports no error for the PGN or for any of the parameters.
    static bool acknowledgedWithoutError(const std::uint8_t* data, std::size_t length);
    void decodeFields(const std::uint8_t* data, std::size_t length);

    GroupFunctionResult* m_result;
};

} // namespace QCCompLib
