// The settings file's check against the JSON reader, on any bytes as the file's text (the file
// is read through that check alone).
#include "app/routes/settings/SettingsFile.h"
#include "JsonGuardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tryGuardAndReader(data, size, SettingsFile::jsonLimits(), [](const std::string&) { });
}
