#pragma once
#include <string>
#include <vector>
#include <sys/types.h>

namespace PlatformLib {

struct PortHolder_s {
    pid_t pid = 0;
    std::string program; // the name it was started under, without its folder
};

// The processes that hold the serial device at path, as far as the system tells: those that
// hold a lock on it (/proc/locks, which every user may read), else those that have it open
// (/proc/<pid>/fd, of the processes this user may look into: a terminal's exclusive mode names
// no holder). This process is left out. Empty when none is found.
std::vector<PortHolder_s> findPortHolders(const std::string& path);

} // namespace PlatformLib
