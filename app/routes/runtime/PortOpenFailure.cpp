#include "app/routes/runtime/PortOpenFailure.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ShownText.h"
#include "platform/serial/PortHolders.h"

#include <cerrno>
#include <system_error>

namespace {

// The most characters a name from outside takes in a text; a longer one keeps its start and its
// end (a path its device's name).
constexpr std::size_t kShownNameMost = 80;

std::string shown(const std::string& text)
{
    return CommonLib::shownShortened(text, kShownNameMost);
}

// The characters no shell reads as anything but themselves.
constexpr const char* kPlainShellCharacters
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";

// The word as a shell takes it whole: as it is where it holds only plain characters, else between
// single quotes (a quote in it closed, escaped and opened again).
std::string shellWord(const std::string& word)
{
    if (!word.empty() && word.find_first_not_of(kPlainShellCharacters) == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The port as the user chose it, with its device where the name the list shows is another.
std::string portNamed(const std::string& portName, const std::string& friendlyName)
{
    std::string named = "'" + shown(friendlyName) + "'";
    if (!portName.empty() && portName != friendlyName)
        named += " (" + shown(portName) + ")";
    return named;
}

std::string heldText(const std::string& portName, const std::string& friendlyName)
{
    std::string text = "'" + shown(friendlyName)
        + "' already open. Please close the application using this COM port or close the COM port in that "
          "application before trying again. Alternatively, select a different COM port from the drop-down";
    const std::vector<PlatformLib::PortHolder_s> holders = PlatformLib::findPortHolders(portName);
    if (holders.empty())
        return text;
    text += "\n\nThe port is held by ";
    for (std::size_t i = 0; i < holders.size(); ++i)
        text += (i == 0 ? "" : ", ") + shown(holders[i].program) + " (process " + std::to_string(holders[i].pid) + ")";
    return text + ".";
}

// Root's group is never one to join: its members may read what only root should. The port is
// given a group of its own instead, the one the system gives serial ports where it has one.
std::string reservedToRootText(const PlatformLib::PortAccess_s& access)
{
    const bool serialGroup = !access.serialGroup.empty();
    const std::string group = serialGroup ? shown(access.serialGroup) : "GROUP";
    std::string text
        = " The port is reserved to root. To let this user open it, the computer's administrator can give it ";
    text += serialGroup ? "the serial ports' group '" + group + "'" : "a group of the users who may open serial ports";
    text += " with a udev rule: a line KERNEL==\"" + shown(access.kernelName) + "\", GROUP=\"" + group
        + "\", MODE=\"0660\" in a file of /etc/udev/rules.d, taken when the adapter is plugged in again";
    if (access.listedInSerialGroup)
        return text + "; this user is a member of that group.";
    if (!serialGroup)
        return text + ". Then add the user to that group, and log out and in again.";
    return text + ". Then add the user to that group (sudo usermod -a -G " + shown(shellWord(access.serialGroup))
        + " $USER), and log out and in again.";
}

} // namespace

std::string portDeniedText(
    const std::string& portName, const std::string& friendlyName, const PlatformLib::PortAccess_s& access)
{
    std::string text = portNamed(portName, friendlyName) + " cannot be opened: permission denied.";
    if (!access.known)
        return text;
    if ((access.groupMayOpen && access.groupId == 0) || (!access.groupMayOpen && access.ownerId == 0))
        return text + reservedToRootText(access);
    if (access.groupMayOpen && !access.inGroupNow && access.listedInGroup)
        return text + " This user has been made a member of the group '" + shown(access.group)
            + "', which may open the port, since logging in: log out and in again.";
    if (access.groupMayOpen && !access.inGroupNow)
        return text + " The port may be opened by the members of the group '" + shown(access.group)
            + "', and this user is not one: add the user to the group (sudo usermod -a -G "
            + shown(shellWord(access.group)) + " $USER), then log out and in again.";
    if (!access.groupMayOpen)
        return text + " Only its owner '" + shown(access.owner)
            + "' may open it: ask the computer's administrator to let this user open it.";
    return text + " The system does not let this user open it.";
}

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
            return portDeniedText(portName, friendlyName, PlatformLib::describePortAccess(portName));
        default:
            break;
        }
    }
    if (systemError != 0)
        return portNamed(portName, friendlyName) + " cannot be opened: " + std::generic_category().message(systemError)
            + ".";
    return portNamed(portName, friendlyName) + " did not open.";
}
