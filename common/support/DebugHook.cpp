/*
 * Keeps one callback and its text buffer for the process and sends formatted text through them.
 * Installing replaces both under the lock, and printing formats into the shared buffer before
 * calling out under the same lock.
 */
#include "common/support/DebugHook.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct DebugHook {
    // Recursive because debugInstallCallback prints its announcement while holding it, and a
    // callback may print again.
    std::recursive_mutex lock;
    DebugCallback callback = nullptr;
    std::uint32_t size = 0;
    char* buffer = nullptr;
};

DebugHook& hook()
{
    static DebugHook instance;
    return instance;
}

} // namespace

void debugInstallCallback(DebugCallback callback, std::uint32_t size)
{
    DebugHook& h = hook();
    std::lock_guard<std::recursive_mutex> guard(h.lock);
    if (callback == h.callback && size == h.size)
        return;
    std::free(h.buffer);
    h.buffer = nullptr;
    h.callback = nullptr;
    h.size = 0;
    if (callback == nullptr || size <= 10)
        return;
    h.buffer = static_cast<char*>(std::malloc(size));
    if (h.buffer == nullptr)
        return;
    h.callback = callback;
    h.size = size;
    // The number identifies where the callback is held, for matching announcements to hooks;
    // all of the address, so that two hooks never print the same number.
    debugPrint(0, "ADbg>  Callback Installed and Ready (0x%0*" PRIxPTR ")", static_cast<int>(2 * sizeof(std::uintptr_t)),
        reinterpret_cast<std::uintptr_t>(&h.callback));
}

int debugPrint(int code, const char* format, ...)
{
    DebugHook& h = hook();
    std::lock_guard<std::recursive_mutex> guard(h.lock);
    // The buffer is non-null only while a callback is installed, so this is the test for an
    // uninstalled hook.
    if (h.buffer == nullptr)
        return 0;
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(h.buffer, h.size, format, args);
    va_end(args);
    // The text is the shared buffer itself: a nested print overwrites it, so a callback must copy
    // what it wants to keep.
    return h.callback != nullptr ? h.callback(code, h.buffer) : 0;
}
