/*
 * Each function asks the platform layer for the port list anew and keeps nothing between calls, so
 * a name from one call may be gone by the next.
 */
#include "app/routes/ports/ComPorts.h"

#include "platform/devices/SerialPortList.h"

bool listComPorts(std::vector<std::string>& ports)
{
    ports.clear();
    const auto found = PlatformLib::listSerialPorts();
    if (!found)
        return false;
    for (const PlatformLib::SerialPortInfo& port : *found)
        ports.push_back(port.name);
    return true;
}

bool getComPortFriendlyName(std::string portName, std::string& friendlyName)
{
    const auto found = PlatformLib::listSerialPorts();
    if (!found)
        return false;
    for (const PlatformLib::SerialPortInfo& port : *found) {
        if (port.name != portName)
            continue;
        std::string text = PlatformLib::friendlyPortName(port);
        // Stops the search rather than trying further entries, since a name is listed once; the
        // fallback below then applies.
        if (text.empty())
            break;
        friendlyName = std::move(text);
        return true;
    }
    // portName is this function's own copy, so moving from it leaves the caller's string intact.
    friendlyName = std::move(portName);
    return false;
}
