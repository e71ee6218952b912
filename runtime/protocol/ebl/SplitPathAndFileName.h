#pragma once
#include <cstddef>

namespace QCCompLib {

// Cuts a log path at its last "\" or "/" found at or after the third character: the folder
// part goes to folder, what follows the separator to file, and the file name's length + 1 is
// returned. A path without such a separator has no folder part: folder is empty and file is
// the whole path. Both outputs are always terminated and cut to their sizes; an empty path
// gives two empty texts and 0.
std::size_t SplitPathAndFileName(
    const char* path, char* folder, std::size_t folderSize, char* file, std::size_t fileSize);

} // namespace QCCompLib
