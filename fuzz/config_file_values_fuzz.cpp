// Reads any bytes as a value a configuration file gives a control: the text a box shows of it is
// UTF-8 on one line in its written order (no control character, line or paragraph separator,
// direction control or zero-width character) of at most kShownValueLength characters before the
// note of a cut, whatever the value holds; any bytes taken as a gauge curve, as hexadecimal text
// or as the block itself, are one a device's record gives under its text or are refused, never
// read beyond, and every curve a record of the bytes gives is taken back; a curve's fields are
// read only within the block; and a number a typed field takes from the value lies in the
// field's range.

#include "app/config/documents/SelectorValues.h"
#include "common/support/HexDigits.h"
#include "common/support/ShownText.h"
#include "standards/database/selectors/DoubleFormatter.h"
#include "standards/database/selectors/SelectGauge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The characters of the text when it is whole UTF-8 characters, none of which a box would show
// other than as itself on its line; -1 otherwise.
long shownCharacters(const std::string& text)
{
    long characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80   ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        if (length == 0 || at + length > text.size() || lead < 0x20 || lead == 0x7F)
            return -1;
        unsigned code = lead & (0xFFu >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return -1;
            code = code << 6 | (next & 0x3F);
        }
        const bool breaksOrReorders = code == 0x2028 || code == 0x2029 || code == 0x061C || code == 0x200E
            || code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
        const bool showsNothing
            = (code >= 0x200B && code <= 0x200D) || code == 0x2060 || code == 0xFEFF || code == 0x00AD;
        if ((code >= 0x80 && code <= 0x9F) || breaksOrReorders || showsNothing)
            return -1;
        at += length;
    }
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::string shown = shownValue(value);
    const std::string cut = "... (" + std::to_string(size) + " bytes)";
    const bool wasCut = shown.size() >= cut.size() && shown.compare(shown.size() - cut.size(), cut.size(), cut) == 0;
    const long characters = shownCharacters(wasCut ? shown.substr(0, shown.size() - cut.size()) : shown);
    if (characters < 0 || characters > static_cast<long>(kShownValueLength))
        __builtin_trap();

    QuorKitLib::DoubleFormatter level;
    level.setDecimals(1);
    level.setRange(0.1, 40);
    try {
        const double taken = std::strtod(numberOrRefused(level, "A1 Level (Volts)", value).c_str(), nullptr);
        if (!(taken >= 0.1 && taken <= 40))
            __builtin_trap();
    } catch (const std::runtime_error&) {
        // Refused, naming the value as a box shows it.
    }

    std::vector<std::uint8_t> block;
    if (bytesOfHexText(value, block) && block.size() * 2 != value.size())
        __builtin_trap();
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::vector<std::uint8_t>* const candidates[] = { &block, &bytes };
    for (const std::vector<std::uint8_t>* candidate : candidates) {
        // A curve the data give is taken only as a device's record gives it, under its text,
        // which is always text (UTF-8), as a page and a file hold it.
        const std::string text = QuorKitLib::SelectGauge::curveText(*candidate);
        if (CommonLib::textOfBytes(text) != text)
            __builtin_trap();
        if (QuorKitLib::SelectGauge::isCurveOf(*candidate, text))
            QuorKitLib::SelectGauge::curveFault(*candidate);
        // Whatever curve a record of these bytes gives, a file gives back: the guard agrees with
        // the reader on every block.
        if (candidate->size() > 0xFFFFFFFFu)
            continue;
        const auto read
            = QuorKitLib::SelectGauge::gaugeBlockOf(candidate->data(), static_cast<std::uint32_t>(candidate->size()));
        if (read && !QuorKitLib::SelectGauge::isCurveOf(*read, QuorKitLib::SelectGauge::curveText(*read)))
            __builtin_trap();
        if (read)
            QuorKitLib::SelectGauge::curveFault(*read);
    }
    return 0;
}
