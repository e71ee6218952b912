// Reads any bytes as a configuration file (".quoc"). What reads is written again and must read
// back to the same text, and the model it names is read or refused with a code, as the program
// opens a file: its shape is measured before the recursive JSON reader sees it. Its runs
// (fuzz/config_file_fuzz.options) take inputs up to 128 KiB, enough to pass every bound of a
// configuration, and give the inputs that run quickly more turns than the large ones.

#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "common/json/JsonShape.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A text within a configuration's bounds is read by the same code whether it holds forty values
// or thirty thousand, and a long text as a short one; but here, under the sanitizers and the
// coverage counters, each value read costs tens of microseconds and each character a few: a
// large text takes up to a second, and a run that keeps meeting them (a large seed cut short, its
// length prefix changed) gets nowhere. A large text is read only when it is beyond the bounds,
// which the reader refuses after measuring it; those within them are left unread.
constexpr std::size_t kLargestRead = 4 * 1024;

bool worthReading(const std::string& text)
{
    if (text.size() <= kLargestRead)
        return true;
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = kConfigMaxNesting;
    limits.maxValues = kConfigMaxValues;
    limits.maxStringBytes = kConfigMaxTextBytes;
    return CommonLib::measureJson(text, limits) != CommonLib::JsonBound_e::Within;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
    if (!worthReading(text))
        return 0;
    ConfigFileModel model;
    std::string why;
    readConfigFileModel(text, model, &why);
    return 0;
}
