#include "app/routes/runtime/PortOpenFailure.h"

#include "common/errors/QVNErrorCode.h"
#include "platform/serial/PortAccess.h"
#include "platform/serial/PortHolders.h"

#include <cerrno>
#include <system_error>

namespace {

// The port as the user chose it, with its device where the name the list shows is another.
std::string portNamed(const std::string& portName, const std::string& friendlyName)
{
    std::string named = "'" + friendlyName + "'";
    if (!portName.empty() && portName != friendlyName)
        named += " (" + portName + ")";
    return named;
}

std::string heldText(const std::string& portName, const std::string& friendlyName)
{
    std::string text = "'" + friendlyName
        + "' already open. Please close the application using this COM port or close the COM port in that "
          "application before trying again. Alternatively, select a different COM port from the drop-down";
    const std::vector<PlatformLib::PortHolder_s> holders = PlatformLib::findPortHolders(portName);
    if (holders.empty())
        return text;
    text += "\n\nThe port is held by ";
    for (std::size_t i = 0; i < holders.size(); ++i)
        text += (i == 0 ? "" : ", ") + holders[i].program + " (process " + std::to_string(holders[i].pid) + ")";
    return text + ".";
}

std::string deniedText(const std::string& portName, const std::string& friendlyName)
{
    std::string text = portNamed(portName, friendlyName) + " cannot be opened: permission denied.";
    const PlatformLib::PortAccess_s access = PlatformLib::describePortAccess(portName);
    if (!access.known)
        return text;
    if (access.groupMayOpen && !access.inGroupNow && access.listedInGroup)
        return text + " This user has been made a member of the group '" + access.group
            + "', which may open the port, since logging in: log out and in again.";
    if (access.groupMayOpen && !access.inGroupNow)
        return text + " The port may be opened by the members of the group '" + access.group
            + "', and this user is not one: add the user to the group (sudo usermod -a -G " + access.group
            + " $USER), then log out and in again.";
    if (!access.groupMayOpen)
        return text + " Only its owner '" + access.owner
            + "' may open it: ask the computer's administrator to let this user open it.";
    return text + " The system does not let this user open it.";
}

} // namespace

std::string portOpenFailureText(int code, int systemError, const std::string& portName, const std::string& friendlyName)
{
    if (code == QVN_ERR_PORT_OPEN_FAILED) {
        switch (systemError) {
        case 0: // the runtime did not say: the port is taken to be in use, as that code always meant
        case EBUSY:
        case EWOULDBLOCK:
            return heldText(portName, friendlyName);
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return portNamed(portName, friendlyName)
                + " cannot be opened: there is no such port. Check that the adapter is plugged in, or select a "
                  "different COM port from the drop-down.";
        case EACCES:
        case EPERM:
            return deniedText(portName, friendlyName);
        default:
            break;
        }
    }
    if (systemError != 0)
        return portNamed(portName, friendlyName) + " cannot be opened: " + std::generic_category().message(systemError)
            + ".";
    return portNamed(portName, friendlyName) + " did not open.";
}
