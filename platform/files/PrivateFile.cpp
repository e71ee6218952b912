#include "platform/files/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformLib {

std::FILE* createPrivateFile(const char* path)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    // An existing file keeps its old mode through O_CREAT. Only a regular file loses it: a
    // file sent to a device node must not change the node.
    struct stat status { };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::FILE* file = ::fdopen(fd, "wb+");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace PlatformLib
