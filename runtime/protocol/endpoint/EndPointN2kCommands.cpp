#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/commands/N2kComplexGFCommand.h"
#include "runtime/protocol/commands/N2kIsoRequestCommand.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/Protocol.h"

#include <shared_mutex>

namespace QCCompLib {

int EndPoint::sendNMEA2000(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    if (heldOff())
        return QVN_ERR_FW_WRONG_DEVICE;
    // Under the observer gate, as the runtime's sends: a message the front end refuses is told to
    // its observers on this thread, which a switch's handover must not find under way.
    std::shared_lock observers(m_observerGate);
    const std::shared_ptr<Protocol> protocol = getProtocol();
    if (protocol == nullptr)
        return -1;
    N2kFrontend* n2k = protocol->getN2kFrontend();
    if (n2k == nullptr)
        return QVN_ERR_NO_FRONTEND;
    // The length goes through whole: the front end refuses what one message cannot carry,
    // where cutting it to a byte would send a different, shorter message.
    return n2k->send(priority, pgn, destination, length, data);
}

int EndPoint::n2kComplexGFCommand(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination,
    std::uint32_t length, const std::uint8_t* data, GroupFunctionResult* result)
{
    if (heldOff())
        return QVN_ERR_FW_WRONG_DEVICE;
    // Run as the other commands are, under the gate: a switch of the link's mode carries the front
    // end's observers to the new link, and would carry this command there after it has left.
    std::shared_lock gate(m_commandGate);
    const std::shared_ptr<Protocol> protocol = getProtocol();
    if (protocol == nullptr)
        return -1;
    N2kComplexGFCommand command(sharedN2kFrontend(protocol), result, cipher(), priority, pgn, destination, length, data,
        timeoutFor(N2kComplexGFCommand::kDefaultTimeoutMs));
    return command.execute();
}

int EndPoint::n2kComplexGFCommandIgnoreReply(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    GroupFunctionResult scratch {};
    return n2kComplexGFCommand(priority, pgn, destination, length, data, &scratch);
}

int EndPoint::n2kIsoRequest(std::uint32_t pgn, std::uint8_t destination, N2KMsg_s* reply)
{
    if (heldOff())
        return QVN_ERR_FW_WRONG_DEVICE;
    std::shared_lock gate(m_commandGate); // as n2kComplexGFCommand
    const std::shared_ptr<Protocol> protocol = getProtocol();
    if (protocol == nullptr)
        return -1;
    N2kIsoRequestCommand command(sharedN2kFrontend(protocol), cipher(), pgn, destination, reply,
        timeoutFor(N2kIsoRequestCommand::kDefaultTimeoutMs));
    return command.execute();
}

} // namespace QCCompLib
