#include "platform/serial/PortAccess.h"

#include <algorithm>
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
    if (user.name.empty())
        user.name = std::to_string(uid);
    return user;
}

struct Group {
    std::string name;
    std::vector<std::string> members;
};

Group groupOf(gid_t gid)
{
    group entry {};
    group* result = nullptr;
    std::vector<char> buffer(65536);
    Group found;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr) {
        found.name = entry.gr_name != nullptr ? entry.gr_name : "";
        for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
            found.members.emplace_back(*member);
    }
    if (found.name.empty())
        found.name = std::to_string(gid);
    return found;
}

bool processIsOf(gid_t gid)
{
    if (::getegid() == gid)
        return true;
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
    access.owner = userOf(file.st_uid).name;
    const Group group = groupOf(file.st_gid);
    access.group = group.name;
    access.groupMayOpen = (file.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    access.inGroupNow = processIsOf(file.st_gid);
    const User user = userOf(::geteuid());
    access.listedInGroup = user.found
        && (user.group == file.st_gid
            || std::find(group.members.begin(), group.members.end(), user.name) != group.members.end());
    return access;
}

} // namespace PlatformLib
