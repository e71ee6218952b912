/*
 * Finds the title a message box shows. boxTitle hands a caption that starts with "api/" to
 * routeBoxTitle, which looks for the whole route first, then for its controller, and falls back on
 * the program's name.
 */
#include "app/shell/app/BoxTitles.h"

#include <map>

std::string routeBoxTitle(const std::string& route)
{
    static const std::map<std::string, std::string> byRoute {
        { "api/DeviceMap", "COM port" }, // the get that opens a port
        { "api/AppData/logging_state", "Logging" },
    };
    static const std::map<std::string, std::string> byController {
        { "Config", "Device Configuration" },
        { "DeviceMap", "Serial/CAN Device List" },
        { "IPDeviceMap", "IP Device List" },
        { "DeviceProperties", "Properties" },
        { "DeviceData", "Data View" },
        { "IPDeviceData", "IP Data View" },
        { "DeviceDataDetails", "Message Details" },
        { "FieldData", "Engine Hours" },
        { "FirmwarePatch", "Firmware Update" },
    };
    // The whole route goes first: "api/DeviceMap" alone gives "COM port", while with anything
    // after it the controller's "Serial/CAN Device List" applies.
    if (const auto found = byRoute.find(route); found != byRoute.end())
        return found->second;
    const std::string prefix = "api/";
    const std::size_t begin = route.rfind(prefix, 0) == 0 ? prefix.size() : 0;
    // For "api/Config/all_data" begin is 4 and the next slash is at 10, so 6 characters, "Config",
    // are cut out. Without a further slash the count is huge and substr stops at the end.
    const std::string controller = route.substr(begin, route.find('/', begin) - begin);
    const auto found = byController.find(controller);
    return found != byController.end() ? found->second : kProgramBoxTitle;
}

std::string boxTitle(const std::string& caption)
{
    if (caption.rfind("api/", 0) == 0)
        return routeBoxTitle(caption);
    if (caption.find("::") != std::string::npos)
        return kProgramBoxTitle;
    return caption;
}
