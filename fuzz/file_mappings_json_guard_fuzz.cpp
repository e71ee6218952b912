// The web-content archives index's check against the JSON reader, on any bytes as the index's
// text; then the index's reader itself.
#include "app/firmware/catalogue/FileMappings.h"
#include "JsonGuardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, QuorKitLib::fileMappingsJsonLimits(), [](const std::string& text) {
        std::string web;
        QuorKitLib::findMappedWebFile(text, "gw.quop", web);
    });
}
