/*
 * Formats debug texts and passes them to the debugger output through one callback, which sits in a
 * shared hook while runtimes are alive. Creation and destruction keep the count under a mutex,
 * while the on/off flag is an atomic, so the callback reads it without taking that lock.
 */
#include "runtime/core/runtime/DebugOutput.h"

#include "common/support/DebugHook.h"
#include "platform/debug/DebuggerOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace QCCompLib {

namespace {

constexpr std::uint32_t kSinkBufferSize = 300;

std::atomic<bool> g_outputEnabled { false };

struct RuntimeCount {
    std::mutex mutex;
    int live = 0;
};

// Built on first use, so a runtime created during static initialisation still finds a constructed
// mutex.
RuntimeCount& runtimeCount()
{
    static RuntimeCount count;
    return count;
}

} // namespace

std::string debugOutputLine(std::int32_t code, const char* text, bool outputEnabled)
{
    std::string line;
    if (code < 0) {
        char prefix[200];
        std::snprintf(prefix, sizeof prefix, ">> Error %d >> ", code);
        line = prefix;
    }
    line += "QCC:: ";
    line += text != nullptr ? text : "";
    if (outputEnabled) {
        // Only a first newline that is also the last character counts as an ending: "a\n" stays as
        // it is, while "a\nb\n" gets one more.
        const auto firstNewline = line.find('\n');
        if (firstNewline == std::string::npos || firstNewline != line.size() - 1)
            line += '\n';
    }
    return line;
}

int debugOutputCallback(int code, const char* text)
{
    const bool enabled = g_outputEnabled.load();
    if (enabled)
        PlatformLib::debuggerOutput(debugOutputLine(code, text, enabled).c_str());
    return 0;
}

bool debugOutputRequested(const char* environmentValue)
{
    return environmentValue != nullptr && environmentValue[0] != '\0' && std::strcmp(environmentValue, "0") != 0;
}

void debugOutputRuntimeCreated()
{
    RuntimeCount& count = runtimeCount();
    std::lock_guard lock(count.mutex);
    ++count.live;
    // Each creation overwrites the flag, so the newest runtime's reading of the environment
    // decides for those already alive.
    g_outputEnabled.store(debugOutputRequested(std::getenv(kDebugEnvironmentVariable)));
    debugInstallCallback(debugOutputCallback, kSinkBufferSize);
}

void debugOutputRuntimeDestroyed(bool wasRuntime)
{
    RuntimeCount& count = runtimeCount();
    std::lock_guard lock(count.mutex);
    // A false argument leaves the count alone, but the check below still runs.
    if (wasRuntime && count.live > 0)
        --count.live;
    if (count.live == 0)
        debugInstallCallback(nullptr, 0);
}

bool debugOutputEnabled()
{
    return g_outputEnabled.load();
}

int liveRuntimeCount()
{
    RuntimeCount& count = runtimeCount();
    std::lock_guard lock(count.mutex);
    return count.live;
}

} // namespace QCCompLib
