// A configuration's check against the JSON reader, on any bytes as the file's text; then the
// reading of its top members, which walks the text as the reader's grammar does.
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "JsonGuardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, configJsonLimits(), [](const std::string& text) {
        ConfigFileModel model;
        readConfigFileModel(text, model);
    });
}
