/*
 * Keeps the low twelve bits of the mode, so a regular file with 0100644 gives 0644.
 */
#include "platform/files/FileMode.h"

#include <sys/stat.h>

namespace PlatformLib {

std::optional<mode_t> regularFileMode(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 07777;
}

} // namespace PlatformLib
