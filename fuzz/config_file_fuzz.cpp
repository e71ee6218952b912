// Reads any bytes as a configuration file (".quoc"). What reads is written again and must read
// back to the same text (a text the code page lacks a character of goes in the wide form),
// and the model it names is read or refused with a code, as the program opens a file: its shape
// is measured before the JSON reader sees it, and only the top members are kept. Every text is
// read, up to the largest the program writes (a gateway's configuration read from the device,
// about 45 KB) and well beyond: the runs (fuzz/config_file_fuzz.options) take inputs up to
// 128 KiB, enough to pass every bound of a configuration, and give the inputs that run quickly
// more turns than the large ones.

#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "common/support/DegreeSigns.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (decodeConfigFile(bytes, text) != 0)
        return 0;
    // What the reader gives is UTF-8 (a byte or code unit that names no character read as '?'),
    // which a save writes whole but for its degree signs.
    std::string again;
    if (decodeConfigFile(encodeConfigFile(text), again) != 0 || again != CommonLib::withoutDegreeSigns(text))
        __builtin_trap();
    ConfigFileModel model;
    std::string why;
    readConfigFileModel(text, model, &why);
    return 0;
}
