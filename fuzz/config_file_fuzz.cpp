// Reads any bytes as a configuration file (".quoc"). What reads is written again and must read
// back to the same text, and the model it names is read or refused with a code, as the program
// opens a file: its shape is measured before the recursive JSON reader sees it.

#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (decodeConfigFile(bytes, text) != 0)
        return 0;
    std::string again;
    // Characters the legacy code page lacks come back as '?', so the second reading is the one
    // that must be stable.
    if (decodeConfigFile(encodeConfigFile(text), again) != 0)
        __builtin_trap();
    std::string third;
    if (decodeConfigFile(encodeConfigFile(again), third) != 0 || third != again)
        __builtin_trap();
    ConfigFileModel model;
    std::string why;
    readConfigFileModel(text, model, &why);
    return 0;
}
