#include "platform/serial/ExclusiveAccess.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace PlatformLib {

int claimExclusiveAccess(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno;
    // Not every character device is a terminal; the lock above is what counts.
    (void)::ioctl(fd, TIOCEXCL);
    return 0;
}

void releaseExclusiveAccess(int fd)
{
    (void)::ioctl(fd, TIOCNXCL);
}

} // namespace PlatformLib
