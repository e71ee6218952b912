/*
 * Gathers from a device file's mode and owners, the user and group databases and the process's own
 * credentials what decides whether the user may open it. describePortAccess drives the lookups;
 * the helpers copy database entries into plain structs, so that nothing points into a lookup
 * buffer after it is gone. Ids without an entry still get a name, their number in digits.
 */
#include "platform/serial/PortAccess.h"

#include <algorithm>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PlatformLib {

namespace {

// The user database's entries are read into buffers of their own: other threads may look
// users up meanwhile.
struct User {
    bool found = false;
    std::string name;
    gid_t group = 0;
};

User userOf(uid_t uid)
{
    passwd entry {};
    passwd* result = nullptr;
    std::vector<char> buffer(16384);
    User user;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr) {
        user = { true, entry.pw_name != nullptr ? entry.pw_name : "", entry.pw_gid };
    }
    // found stays false here, so the digits serve for display and isMember does not match them
    // against a member list.
    if (user.name.empty())
        user.name = std::to_string(uid);
    return user;
}

struct Group {
    bool found = false;
    gid_t id = 0;
    std::string name;
    std::vector<std::string> members;
};

Group groupFrom(const group& entry)
{
    Group found { true, entry.gr_gid, entry.gr_name != nullptr ? entry.gr_name : "", {} };
    // gr_mem ends with a null pointer; the names are copied because they lie in the caller's
    // buffer.
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
        found.members.emplace_back(*member);
    return found;
}

Group groupOf(gid_t gid)
{
    group entry {};
    group* result = nullptr;
    std::vector<char> buffer(65536);
    Group found;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
        found = groupFrom(entry);
    // Set even when the lookup failed: group 1234 without an entry becomes id 1234, name "1234",
    // no members.
    found.id = gid;
    if (found.name.empty())
        found.name = std::to_string(gid);
    return found;
}

Group groupNamed(const char* name)
{
    group entry {};
    group* result = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
        return groupFrom(entry);
    return {};
}

// The group the system's own rules give serial ports, by the names distributions use for it.
Group serialPortGroup()
{
    // The first name that exists with a non-zero id wins, so "uucp" counts only where "dialout"
    // gives none.
    for (const char* name : { "dialout", "uucp" }) {
        Group found = groupNamed(name);
        if (found.found && found.id != 0)
            return found;
    }
    return {};
}

bool isMember(const User& user, const Group& group)
{
    // The primary group is compared by id, since the group's member list need not name users who
    // have it as their primary one.
    return user.found
        && (user.group == group.id
            || std::find(group.members.begin(), group.members.end(), user.name) != group.members.end());
}

std::string kernelNameOf(const std::string& path)
{
    std::error_code failed;
    const std::string device = std::filesystem::canonical(path, failed).string();
    if (failed)
        return std::filesystem::path(path).filename().string();
    // Links are resolved first: a link to /dev/ttyUSB0 gives "ttyUSB0", and /dev/pts/3 keeps its
    // subfolder as "pts/3".
    return device.rfind("/dev/", 0) == 0 ? device.substr(5) : std::filesystem::path(device).filename().string();
}

bool processIsOf(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    // The effective group is tested above because getgroups need not include it. This first call,
    // with size 0, only asks for the count.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int read = ::getgroups(count, groups.data());
    return read > 0 && std::find(groups.begin(), groups.begin() + read, gid) != groups.begin() + read;
}

} // namespace

PortAccess_s describePortAccess(const std::string& path)
{
    PortAccess_s access;
    struct stat file { };
    if (::stat(path.c_str(), &file) != 0)
        return access;
    access.known = true;
    access.ownerId = file.st_uid;
    access.groupId = file.st_gid;
    access.owner = userOf(file.st_uid).name;
    const Group group = groupOf(file.st_gid);
    access.group = group.name;
    // Both bits are needed: mode 0660 passes, 0640 does not.
    access.groupMayOpen = (file.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    access.inGroupNow = processIsOf(file.st_gid);
    // Membership by the database can differ from inGroupNow, as a running process keeps the groups
    // it was given when they were set.
    const User user = userOf(::geteuid());
    access.listedInGroup = isMember(user, group);
    access.kernelName = kernelNameOf(path);
    const Group serial = serialPortGroup();
    access.serialGroup = serial.name;
    access.listedInSerialGroup = serial.found && isMember(user, serial);
    return access;
}

} // namespace PlatformLib
