#include "platform/folders/EnsureDirectory.h"

#include <cerrno>
#include <sys/stat.h>

namespace PlatformLib {

namespace {

bool isDirectory(const std::string& folder)
{
    struct stat info { };
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool ensureDirectory(const std::string& folder, bool create)
{
    if (folder.empty())
        return false;
    if (isDirectory(folder))
        return true;
    if (!create)
        return false;
    if (::mkdir(folder.c_str(), 0777) == 0)
        return true;
    // Another thread or process may have made it first; a file of that name is no folder.
    return errno == EEXIST && isDirectory(folder);
}

} // namespace PlatformLib
