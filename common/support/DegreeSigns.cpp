#include "common/support/DegreeSigns.h"

namespace CommonLib {

namespace {

constexpr char kDegreeSign[] = "\xC2\xB0";
constexpr std::size_t kDegreeSignBytes = sizeof kDegreeSign - 1;

} // namespace

std::string withoutDegreeSigns(std::string text)
{
    for (std::size_t at = text.find(kDegreeSign); at != std::string::npos; at = text.find(kDegreeSign, at))
        text.erase(at, kDegreeSignBytes);
    return text;
}

bool hasDegreeSign(const std::string& text)
{
    return text.find(kDegreeSign) != std::string::npos;
}

} // namespace CommonLib
