/*
 * Cuts a path in two by searching backwards for a separator, then copies each part into its
 * caller's buffer, shortened to fit.
 */
#include "runtime/protocol/ebl/SplitPathAndFileName.h"

#include <algorithm>
#include <cstring>

namespace QCCompLib {

namespace {

void copyText(char* out, std::size_t size, const char* text, std::size_t length)
{
    if (size == 0)
        return;
    // One byte is kept for the terminator.
    const std::size_t n = std::min(length, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace

std::size_t SplitPathAndFileName(
    const char* path, char* folder, std::size_t folderSize, char* file, std::size_t fileSize)
{
    const std::size_t n = std::strlen(path);
    if (n == 0) {
        copyText(folder, folderSize, "", 0);
        copyText(file, fileSize, "", 0);
        return 0;
    }
    std::size_t separator = 0;
    // Stopping at 2 lets separator 0 mean none found. For "C:\a.ebl", n is 8 and separator 2:
    // folder "C:", file "a.ebl", result 6.
    for (std::size_t i = n - 1; i >= 2; --i) {
        if (path[i] == '\\' || path[i] == '/') {
            separator = i;
            break;
        }
    }
    if (separator == 0) {
        copyText(folder, folderSize, "", 0);
        copyText(file, fileSize, path, n);
        return n + 1;
    }
    copyText(folder, folderSize, path, separator);
    copyText(file, fileSize, path + separator + 1, n - separator - 1);
    return n - separator;
}

} // namespace QCCompLib
