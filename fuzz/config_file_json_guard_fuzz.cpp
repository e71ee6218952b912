// A configuration's check against the JSON reader, on any bytes as the file's text: its limits,
// and the reading that tells which values are objects, which must read as the bounded reader
// does and tell every object the tree shows; then the reading of its top members, which walks
// the text as the reader's grammar does.
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "JsonGuardFuzz.h"
#include "support/JsonMembersAgreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, configJsonLimits(), [](const std::string& text) {
        const std::string disagreement = TestLib::jsonMembersDisagreement(text, configJsonLimits());
        if (!disagreement.empty()) {
            std::fprintf(stderr, "%s\n", disagreement.c_str());
            __builtin_trap();
        }
        ConfigFileModel model;
        readConfigFileModel(text, model);
    });
}
