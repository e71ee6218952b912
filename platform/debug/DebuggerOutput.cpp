/*
 * Writes straight to the descriptor, going on after a partial write until nothing is left; null
 * text is ignored and a failed write drops the rest.
 */
#include "platform/debug/DebuggerOutput.h"

#include <cstring>
#include <unistd.h>

namespace PlatformLib {

void debuggerOutput(const char* text)
{
    if (text == nullptr)
        return;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

} // namespace PlatformLib
