/*
 * Opens a serial port, claims it, then switches it to raw mode; a failure after the open closes
 * the descriptor again.
 */
#include "platform/serial/SerialDevice.h"

#include "platform/serial/ExclusiveAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace PlatformLib {

int openSerialDevice(const char* path)
{
    // O_NONBLOCK also keeps the open itself from waiting for a carrier signal.
    const int fd = ::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int error = claimExclusiveAccess(fd);
    if (error == 0) {
        termios settings {};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            settings.c_iflag |= IGNPAR;
            settings.c_cflag |= CREAD | CLOCAL;
            if (::tcsetattr(fd, TCSANOW, &settings) == 0)
                return fd;
        }
        // Saved because the release and close below may overwrite errno.
        error = errno;
        releaseExclusiveAccess(fd);
    }
    ::close(fd);
    errno = error;
    return -1;
}

} // namespace PlatformLib
