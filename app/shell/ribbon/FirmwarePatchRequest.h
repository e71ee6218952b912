#pragma once
#include <cstdint>
#include <string>

namespace Shell {

// One firmware upgrade or downgrade as the firmware patch dialog runs it: the device, its
// present and wanted versions in thousandths (1.315 is 1315), the text shown above the log, and
// the file the user chose (empty: the catalogue's file).
struct FirmwarePatchRequest {
    std::uint64_t deviceId = 0;
    std::uint32_t currentVersion = 0;
    std::uint32_t wantedVersion = 0;
    std::string message;
    std::string filePath;
};

} // namespace Shell
