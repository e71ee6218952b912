/*
 * Writes to a descriptor in non-blocking mode, handing back a short count instead of waiting for
 * room.
 */
#include "platform/serial/DirectWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace PlatformLib {

bool writesWithoutWaiting(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK) != 0;
}

std::size_t writeAvailable(int fd, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t written = ::write(fd, bytes + done, length - done);
        // A full buffer (EAGAIN), another error or a zero count ends the loop, keeping what
        // earlier rounds wrote: 6 of 10 answers 6.
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}

} // namespace PlatformLib
