#include "platform/serial/ExclusiveAccess.h"

#include "platform/serial/PortHolders.h"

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
    // Looked for once no new open can come in behind the look.
    if (openedElsewhere(fd)) {
        releaseExclusiveAccess(fd);
        (void)::flock(fd, LOCK_UN);
        return EBUSY;
    }
    return 0;
}

void releaseExclusiveAccess(int fd)
{
    (void)::ioctl(fd, TIOCNXCL);
}

} // namespace PlatformLib
