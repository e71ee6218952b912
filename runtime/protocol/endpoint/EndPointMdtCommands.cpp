/*
 * Forwards a transfer request for channel pairs, reading the caller's bytes in place as
 * MdtChannelPair records, pairCount of them.
 */
#include "runtime/protocol/commands/MDTRequestTransfer.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

int EndPoint::mdtRequestTransfer(std::uint8_t pairCount, const std::uint8_t* pairs, MdtRequestResult* result)
{
    MDTRequestTransfer command = makeCommand<MDTRequestTransfer>(result);
    command.setPairs(pairCount, reinterpret_cast<const MdtChannelPair*>(pairs));
    return run(command);
}

} // namespace QCCompLib
