#include "platform/process/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace PlatformLib {

void openClosedStandardDescriptors()
{
    // System calls rather than their library wrappers: this may run before the C++ runtime and
    // a sanitizer's interceptors are set up.
    for (long fd = 0; fd <= 2; ++fd) {
        if (::syscall(SYS_fcntl, fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, as the lower ones are open by now.
        const long opened = ::syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR | O_NOCTTY);
        if (opened == fd)
            continue;
        // Running on would write the program's texts into whatever it opens next.
        ::syscall(SYS_exit_group, 127);
    }
}

} // namespace PlatformLib
