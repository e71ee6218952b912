// A custom gauge file's check against the JSON reader, on any bytes as the file's text: its
// limits, and the reading that tells the members given twice, which must read as the bounded
// reader does and tell what the tree gives twice; then the file's reader itself.
#include "app/gauges/custom/GaugeFile.h"
#include "JsonGuardFuzz.h"
#include "support/JsonMembersAgreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, QuorKitLib::gaugeFileJsonLimits(), [](const std::string& text) {
        const std::string disagreement = TestLib::jsonMembersDisagreement(text, QuorKitLib::gaugeFileJsonLimits());
        if (!disagreement.empty()) {
            std::fprintf(stderr, "%s\n", disagreement.c_str());
            __builtin_trap();
        }
        QuorKitLib::GaugeFileContent content;
        QuorKitLib::parseGaugeFile(text, content);
    });
}
