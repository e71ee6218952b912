#pragma once
// The descriptors of this process that a program it starts would inherit: those above standard
// error without close-on-exec. A test takes them before and after the code it looks at opens
// something, and expects no change.
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>

inline std::set<int> inheritableDescriptors()
{
    std::set<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (fd > 2 && flags >= 0 && (flags & FD_CLOEXEC) == 0)
            found.insert(fd);
    }
    return found;
}
