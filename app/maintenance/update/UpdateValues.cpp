/*
 * Checks or cuts the text of a property value and builds the command payload that carries it to a
 * device. The instance payloads come ready from group_function, while the description payload is
 * put together here. The functions share no state.
 */
#include "app/maintenance/update/UpdateValues.h"

#include "app/routes/controllers/GroupFunctionData.h"
#include "standards/requests/GroupFunctionRequest.h"

namespace update_values {

namespace {

constexpr std::uint32_t kConfigurationInformation = 126998;
constexpr std::uint8_t kKeepPriority = 0xF8;
constexpr std::uint8_t kAsciiEncoding = 1;

} // namespace

std::optional<std::uint8_t> instanceValue(const std::string& text, unsigned max)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(" \t");
    unsigned value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Testing after each digit stops a long number before it can overflow: with max 255, "256"
        // runs 2, 25, 256 and is refused. Leading zeros pass, so "007" gives 7.
        if (value > max)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::string descriptionText(const std::string& text)
{
    return text.substr(0, kMaxDescription);
}

std::vector<std::uint8_t> systemInstanceCommand(std::uint8_t instance)
{
    return group_function::systemInstanceCommand(instance);
}

std::vector<std::uint8_t> deviceInstanceCommand(std::uint8_t instance)
{
    return group_function::deviceInstanceCommand(instance);
}

std::vector<std::uint8_t> descriptionCommand(int field, const std::string& text)
{
    const std::string kept = descriptionText(text);
    // The length byte counts itself and the encoding byte too: "Port" gives 6, 1 and four
    // characters. The cut to 70 keeps it at 72 or less.
    std::vector<std::uint8_t> value { static_cast<std::uint8_t>(kept.size() + 2), kAsciiEncoding };
    value.insert(value.end(), kept.begin(), kept.end());
    StandardsLib::GroupFunctionRequest request;
    // A payload that cannot be built comes back as an empty vector.
    if (StandardsLib::commandField(request, 0, kConfigurationInformation, static_cast<std::uint8_t>(field),
            static_cast<std::uint8_t>(value.size()), value.data(), kKeepPriority)
        != 0)
        return {};
    return std::vector<std::uint8_t>(request.payload.data, request.payload.data + request.payload.length);
}

} // namespace update_values
