#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// How the waits reach the device and pass the time; the defaults ping for real and sleep.
struct PingWaitHooks {
    std::function<int(const char* host, std::uint32_t source)> ping;
    std::function<void(std::uint32_t milliseconds)> sleep;
};
PingWaitHooks defaultPingWaitHooks();

// Waits for a restarting IP device to answer: pings every interval seconds (sleeping
// interval x 1000 - 10 ms between pings) from the source address (network byte order, 0 for
// any) and logs each result. Returns the seconds waited once three pings in a row were
// answered. Throws QuorErr with the code of the third failure other than a time-out seen
// without an answer in between ("waitForDeviceStartPinging - error detected"), QuorErr
// QVN_ERR_PING_TIMED_OUT "Device still not responding to ping after timeout expired" when
// totalSeconds have passed, and QuorErr QVN_ERR_PING_WAIT_INTERVAL for an interval of 0.
// A QuorErr thrown by a ping counts as a result with its code and is reported to the logger.
int waitForDeviceStartPinging(std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t source, const std::string& host,
    std::uint32_t intervalSeconds, std::uint32_t totalSeconds, const PingWaitHooks& hooks = defaultPingWaitHooks());

// Waits for an IP device to stop answering before it restarts: returns the seconds waited once
// three pings have timed out without an answer in between. Throws QuorErr with the code of the
// third other failure ("waitForDeviceStopPinging - error detected"), QuorErr
// QVN_ERR_PING_TIMED_OUT "Device still operational & responding to ping after timeout
// expired" when totalSeconds have passed, and QVN_ERR_PING_WAIT_INTERVAL for an interval of 0.
// Ping exceptions are handled as in waitForDeviceStartPinging.
int waitForDeviceStopPinging(std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t source, const std::string& host,
    std::uint32_t intervalSeconds, std::uint32_t totalSeconds, const PingWaitHooks& hooks = defaultPingWaitHooks());

} // namespace QuorKitLib
