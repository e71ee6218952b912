/*
 * Keeps one id-to-name table behind a mutex: loading builds a fresh map from the settings and puts
 * it in place whole, while readers get their own copy.
 */
#include "app/routes/controllers/ConfigurationTypes.h"

#include "app/routes/settings/IAppSettings.h"

#include <mutex>

namespace {

std::mutex tableLock;
std::map<int, std::string> table;

} // namespace

std::map<int, std::string> configurationTypes()
{
    std::lock_guard<std::mutex> lock(tableLock);
    return table;
}

void setConfigurationTypes(std::map<int, std::string> types)
{
    std::lock_guard<std::mutex> lock(tableLock);
    table = std::move(types);
}

void loadConfigurationTypes(IAppSettings& settings)
{
    std::map<int, std::string> types;
    if (settings.getEnableKTRTBMV1()) {
        types[5] = " Brenholt RM1 P62318 Configuration (38400 baud)";
        types[6] = " Brenholt RM2 P62904 Configuration (38400 baud)";
    }
    if (settings.getEnableKTRPZ1())
        types[7] = " Ventrisk Unidirectional Configuration (38400 baud)";
    // Replacing the whole table also drops ids whose switch is now off, and no reader sees it half
    // filled.
    setConfigurationTypes(std::move(types));
}
