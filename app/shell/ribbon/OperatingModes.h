#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Shell {

// The local gateway's operating modes as the Mode combo shows them and the codes the DeviceMap
// controller reports and takes.
struct OperatingMode {
    const char* name;
    int code;
};

const std::vector<OperatingMode>& operatingModes();
// The code of a name of the table; none for any other text, which must never reach the gateway.
std::optional<int> operatingModeCode(const std::string& name);
// Empty for a code outside the table.
std::string operatingModeName(int code);
// The modes a model offers, in the order the combo lists them; none for a model without modes.
std::vector<std::string> operatingModesOfModel(int modelId);

} // namespace Shell
