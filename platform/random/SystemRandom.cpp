#include "platform/random/SystemRandom.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace PlatformLib {

int systemRandomBytes(void* out, std::size_t n)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    // getrandom hands out at most 32 MiB per call and may be cut short by a signal.
    while (n > 0) {
        const ssize_t got = getrandom(bytes, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
    return 0;
}

} // namespace PlatformLib
