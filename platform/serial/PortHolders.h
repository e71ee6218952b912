#pragma once
#include <string>
#include <vector>
#include <sys/types.h>

namespace PlatformLib {

struct PortHolder_s {
    pid_t pid = 0;
    // Never empty: the name it was started under, without its folder; else its executable's path;
    // else the kernel's short name for it; else "an unnamed program".
    std::string program;
};

// The processes that hold the serial device at path now, as far as the system tells: those that
// have it open (/proc/<pid>/fd, of the processes this user may look into), and those listed with
// a lock on it (/proc/locks, which every user may read) whose descriptors cannot be looked into.
// A lock lives as long as its open: /proc/locks goes on naming the process that took it after
// that process has ended and a child it started holds the open, so a listed process that can be
// looked into counts only while it has the device open. This process and the far end of a
// pseudo-terminal (the process holding its master) are left out. Empty when none is found.
std::vector<PortHolder_s> findPortHolders(const std::string& path);

// Whether another process has the device of the open descriptor fd open now: one of those
// findPortHolders finds, other than a process that shares this very open (a child forked
// meanwhile, before it has run its program). A process whose descriptors cannot be looked into
// is not seen.
bool openedElsewhere(int fd);

} // namespace PlatformLib
