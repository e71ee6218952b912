/*
 * Builds the payload bytes of group-function messages that command a device's instances or read
 * and write an engine's hours. Each function fills a local request through the StandardsLib
 * builders and passes it with the builder's result to payloadOf. An empty vector means that no
 * request could be built, so callers can test for that before sending.
 */
#include "app/routes/controllers/GroupFunctionData.h"

#include "standards/requests/GroupFunctionRequest.h"

namespace group_function {

namespace {

constexpr std::uint32_t kAddressClaim = 60928;
constexpr std::uint32_t kEngineDynamic = 127489;
constexpr std::uint8_t kSystemInstanceField = 8;
constexpr std::uint8_t kEngineInstanceField = 1;
constexpr std::uint8_t kEngineHoursField = 7;
constexpr std::uint8_t kKeepPriority = 0xF8;
constexpr std::uint8_t kUniqueId = 1;

// The payload of a built request; empty when the builder refused it.
std::vector<std::uint8_t> payloadOf(const StandardsLib::GroupFunctionRequest& request, int result)
{
    if (result != 0 || request.payload.data == nullptr)
        return {};
    // The bytes are copied out because the request is a local of the calling function and ends
    // with it.
    return std::vector<std::uint8_t>(request.payload.data, request.payload.data + request.payload.length);
}

} // namespace

std::vector<std::uint8_t> systemInstanceCommand(std::uint8_t instance)
{
    StandardsLib::GroupFunctionRequest request;
    const int result
        = StandardsLib::commandField(request, 0, kAddressClaim, kSystemInstanceField, 1, &instance, kKeepPriority);
    return payloadOf(request, result);
}

std::vector<std::uint8_t> deviceInstanceCommand(std::uint8_t instance)
{
    StandardsLib::GroupFunctionRequest request;
    return payloadOf(request, StandardsLib::commandDeviceInstance(request, 0, instance, kKeepPriority));
}

std::vector<std::uint8_t> engineHoursRead(std::uint8_t engineInstance)
{
    StandardsLib::GroupFunctionRequest request;
    const int result = StandardsLib::readField(
        request, 0, kEngineDynamic, kUniqueId, kEngineInstanceField, &engineInstance, kEngineHoursField);
    return payloadOf(request, result);
}

std::vector<std::uint8_t> engineHoursWrite(std::uint8_t engineInstance, std::uint32_t seconds)
{
    // The value is laid out least significant byte first whatever the machine's own order: 3600
    // seconds is 0x0E10 and becomes 10 0E 00 00. The shifts spell this out, where copying the
    // integer's memory would depend on the processor.
    const std::uint8_t value[4] = { static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(seconds >> 8),
        static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 24) };
    StandardsLib::GroupFunctionRequest request;
    const int result = StandardsLib::writeField(request, 0, kEngineDynamic, kUniqueId, kEngineInstanceField,
        &engineInstance, kEngineHoursField, value);
    return payloadOf(request, result);
}

} // namespace group_function
