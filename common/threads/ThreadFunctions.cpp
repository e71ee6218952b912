/*
 * Forwards thread naming and the file time to the platform library and sleeping to the standard
 * one, keeping no state of its own.
 */
#include "common/threads/ThreadFunctions.h"

#include "platform/threads/ThreadNameById.h"
#include "platform/time/Clocks.h"

#include <chrono>

namespace DeviceLib {

void setThreadName(std::uint32_t systemThreadId, const char* name)
{
    // A null name is passed on as an empty string.
    PlatformLib::setThreadNameBySystemId(systemThreadId, name != nullptr ? name : "");
}

void setThreadName(std::thread::id id, std::string name)
{
    PlatformLib::setThreadNameById(id, name);
}

void sleepMilliseconds(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t fileTimeNow()
{
    return static_cast<std::int64_t>(PlatformLib::fileTimeNow());
}

} // namespace DeviceLib
