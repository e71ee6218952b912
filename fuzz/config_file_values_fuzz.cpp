// Reads any bytes as a value a configuration file gives a control: the text a box shows of it is
// UTF-8 without a control character and of bounded length, whatever the value holds; and any
// bytes taken as a gauge curve, as hexadecimal text or as the block itself, are a whole block of
// its key or are refused, never read beyond.

#include "app/config/documents/SelectorValues.h"
#include "common/support/HexDigits.h"
#include "standards/database/selectors/SelectGauge.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// True when the text is whole UTF-8 characters with no control character among them.
bool isPlainUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80   ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        if (length == 0 || at + length > text.size() || lead < 0x20 || lead == 0x7F)
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::string shown = shownValue(value);
    // Each character shown takes at most six bytes ("\u0085"), then the cut's note.
    if (!isPlainUtf8(shown) || shown.size() > kShownValueLength * 6 + 40)
        __builtin_trap();

    std::vector<std::uint8_t> block;
    if (bytesOfHexText(value, block) && block.size() * 2 != value.size())
        __builtin_trap();
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::vector<std::uint8_t>* const candidates[] = { &block, &bytes };
    for (const std::vector<std::uint8_t>* candidate : candidates) {
        const std::size_t keyLength = candidate->size() > 18 ? (*candidate)[18] : 0;
        const std::string key = keyLength <= candidate->size()
            ? std::string(candidate->end() - static_cast<std::ptrdiff_t>(keyLength), candidate->end())
            : std::string();
        if (QuorKitLib::SelectGauge::isBlockOf(*candidate, key)
            && candidate->size() != 24 + 16 * std::size_t { (*candidate)[23] } + key.size())
            __builtin_trap();
    }
    return 0;
}
