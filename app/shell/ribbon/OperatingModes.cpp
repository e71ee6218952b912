/*
 * Keeps the gateway's modes in one table, searched by name or by code, and derives from it the
 * list each model offers.
 */
#include "app/shell/ribbon/OperatingModes.h"

namespace Shell {

const std::vector<OperatingMode>& operatingModes()
{
    // The order matters: firstModes takes rows from the front, so a row inserted there changes
    // what several models offer.
    static const std::vector<OperatingMode> modes {
        { "Transfer rx normal", 1 },
        { "Transfer rx all", 2 },
        { "Convert", 4 },
        { "User 1", 50000 },
        { "User 2", 50001 },
        { "User 3", 50002 },
        { "User 4", 50003 },
        { "User 5", 50004 },
    };
    return modes;
}

std::optional<int> operatingModeCode(const std::string& name)
{
    for (const OperatingMode& mode : operatingModes())
        if (name == mode.name)
            return mode.code;
    return std::nullopt;
}

std::string operatingModeName(int code)
{
    for (const OperatingMode& mode : operatingModes())
        if (code == mode.code)
            return mode.name;
    return {};
}

std::vector<std::string> operatingModesOfModel(int modelId)
{
    // The count must not exceed the table's size, as the indexing is unchecked.
    const auto firstModes = [](std::size_t count) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i)
            names.emplace_back(operatingModes()[i].name);
        return names;
    };
    // Model 14 gets the two transfer modes and 59 adds Convert; model 7 has Convert alone, which
    // is no leading run of the table.
    switch (modelId) {
    case 7:
        return { "Convert" };
    case 14:
        return firstModes(2);
    case 59:
        return firstModes(3);
    case 61:
        return firstModes(operatingModes().size());
    default:
        return {};
    }
}

} // namespace Shell
