// Feeds arbitrary bytes, as an IP device's web API could answer a request, to the reply reader.
// A reply is success only with its text kept, and a failure is always a negative code.
#include "app/maintenance/webapi/JsonRpcReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string replyText;
    const int code = BLLayerLib::readJsonRpcReply(body, replyText);
    if (code > 0)
        std::abort();
    if (code == 0 && replyText != body)
        std::abort();
    if (code != 0 && !replyText.empty())
        std::abort();
    return 0;
}
