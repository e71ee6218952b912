/*
 * Copies size, time and mode from stat, which follows symbolic links.
 */
#include "common/threads/FileInfo.h"

#include <sys/stat.h>

namespace DeviceLib {

int getFileInfo(const char* utf8Path, FileInfo& info)
{
    if (utf8Path == nullptr)
        return -1;
    struct stat status { };
    if (::stat(utf8Path, &status) != 0)
        return -1;
    info.size = static_cast<std::int64_t>(status.st_size);
    info.modifiedTime = static_cast<std::int64_t>(status.st_mtime);
    info.mode = static_cast<std::uint16_t>(status.st_mode);
    // The top four mode bits hold the file type: 0x41ED masks to 0x4000, a directory.
    info.isDirectory = (status.st_mode & 0xF000) == 0x4000;
    return 0;
}

} // namespace DeviceLib
