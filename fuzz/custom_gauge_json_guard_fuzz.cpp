// A custom gauge file's check against the JSON reader, on any bytes as the file's text; then the
// file's reader itself.
#include "app/gauges/custom/GaugeFile.h"
#include "JsonGuardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, QuorKitLib::gaugeFileJsonLimits(), [](const std::string& text) {
        QuorKitLib::GaugeFileContent content;
        QuorKitLib::parseGaugeFile(text, content);
    });
}
