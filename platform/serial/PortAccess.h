#pragma once
#include <string>
#include <sys/types.h>

namespace PlatformLib {

// Who may open a device file, and where this program's user stands.
struct PortAccess_s {
    bool known = false; // the file could be looked at; nothing below is set otherwise
    std::string owner; // the owning user's and group's names (their numbers where they have none)
    std::string group;
    uid_t ownerId = 0;
    gid_t groupId = 0;
    bool groupMayOpen = false; // the group may read and write it
    bool inGroupNow = false; // this process is of the group
    bool listedInGroup = false; // the user database makes this user a member (perhaps since this login)
    // The device's name under /dev ("ttyUSB0"), as a udev rule matches it.
    std::string kernelName;
    // The group this system gives serial ports ("dialout", or "uucp" where that is the custom);
    // empty where it has neither.
    std::string serialGroup;
    bool listedInSerialGroup = false;
};

PortAccess_s describePortAccess(const std::string& path);

} // namespace PlatformLib
