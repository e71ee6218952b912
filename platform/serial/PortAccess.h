#pragma once
#include <string>

namespace PlatformLib {

// Who may open a device file, and where this program's user stands.
struct PortAccess_s {
    bool known = false; // the file could be looked at; nothing below is set otherwise
    std::string owner; // the owning user's and group's names (their numbers where they have none)
    std::string group;
    bool groupMayOpen = false; // the group may read and write it
    bool inGroupNow = false; // this process is of the group
    bool listedInGroup = false; // the user database makes this user a member (perhaps since this login)
};

PortAccess_s describePortAccess(const std::string& path);

} // namespace PlatformLib
