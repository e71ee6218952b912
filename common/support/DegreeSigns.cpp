#include "common/support/DegreeSigns.h"

#include <string_view>

namespace CommonLib {

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";

} // namespace

std::string withoutDegreeSigns(std::string text)
{
    // One pass that moves each byte kept once: erasing the signs one by one moved the rest of the
    // text at every sign, which took a configuration of a million signs half a minute to open.
    std::size_t kept = text.find(kDegreeSign);
    if (kept == std::string::npos)
        return text;
    for (std::size_t at = kept; at < text.size();) {
        if (std::string_view(text).substr(at, kDegreeSign.size()) == kDegreeSign) {
            at += kDegreeSign.size();
            continue;
        }
        text[kept++] = text[at++];
    }
    text.resize(kept);
    return text;
}

} // namespace CommonLib
