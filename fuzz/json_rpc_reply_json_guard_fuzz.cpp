// A web API reply's check against the JSON reader, on any bytes as the reply's body; then the
// reply's reader itself.
#include "app/maintenance/webapi/JsonRpcReply.h"
#include "JsonGuardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, BLLayerLib::jsonRpcReplyLimits(), [](const std::string& text) {
        std::string reply;
        BLLayerLib::readJsonRpcReply(text, reply);
    });
}
