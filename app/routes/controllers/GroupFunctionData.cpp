#include "app/routes/controllers/GroupFunctionData.h"

namespace group_function {

namespace {

constexpr std::uint8_t kCommand = 1;
constexpr std::uint8_t kReadFields = 3;
constexpr std::uint8_t kWriteFields = 5;
constexpr std::uint32_t kAddressClaim = 60928;
constexpr std::uint32_t kEngineDynamic = 127489;
constexpr std::uint8_t kKeepPriority = 0xF8;
constexpr std::uint8_t kUniqueId = 1;

void putPgn(std::vector<std::uint8_t>& out, std::uint32_t pgn)
{
    out.push_back(static_cast<std::uint8_t>(pgn));
    out.push_back(static_cast<std::uint8_t>(pgn >> 8));
    out.push_back(static_cast<std::uint8_t>(pgn >> 16));
}

std::vector<std::uint8_t> fieldsRequest(std::uint8_t function, std::uint8_t engineInstance)
{
    std::vector<std::uint8_t> out { function };
    putPgn(out, kEngineDynamic);
    out.insert(out.end(), { kUniqueId, 1, 1, 1, engineInstance, 7 });
    return out;
}

} // namespace

std::vector<std::uint8_t> systemInstanceCommand(std::uint8_t instance)
{
    std::vector<std::uint8_t> out { kCommand };
    putPgn(out, kAddressClaim);
    out.insert(out.end(), { kKeepPriority, 1, 8, instance });
    return out;
}

std::vector<std::uint8_t> deviceInstanceCommand(std::uint8_t instance)
{
    std::vector<std::uint8_t> out { kCommand };
    putPgn(out, kAddressClaim);
    out.insert(out.end(),
        { kKeepPriority, 2, 3, static_cast<std::uint8_t>(instance & 7), 4,
            static_cast<std::uint8_t>((instance >> 3) & 31) });
    return out;
}

std::vector<std::uint8_t> engineHoursRead(std::uint8_t engineInstance)
{
    return fieldsRequest(kReadFields, engineInstance);
}

std::vector<std::uint8_t> engineHoursWrite(std::uint8_t engineInstance, std::uint32_t seconds)
{
    std::vector<std::uint8_t> out = fieldsRequest(kWriteFields, engineInstance);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(seconds >> shift));
    return out;
}

} // namespace group_function
