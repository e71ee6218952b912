/*
 * Polls a device with pings until enough like results show that it has come up or gone down. Both
 * waits run the same round: pingAndLog turns a ping into a code, the counters judge it, then
 * sleepInterval passes the time. The time waited is a sum of intervals and not a clock reading, so
 * slow pings stretch a wait beyond totalSeconds.
 */
#include "common/kit/DevicePingWait.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/net/Ping.h"
#include "common/threads/ThreadFunctions.h"

#include <algorithm>

namespace QuorKitLib {

using CommonLib::QuorErr;

namespace {

constexpr int kAnswersNeeded = 3;
constexpr int kTimeOutsNeeded = 3;
// The third error throws, so a wait survives two.
constexpr int kErrorsTolerated = 3;

// One ping; a QuorErr from it becomes its code, reported to the logger.
int pingAndLog(const std::shared_ptr<CommonLib::ILogger>& logger, const PingWaitHooks& hooks, std::uint32_t source,
    const std::string& host)
{
    int rc = 0;
    try {
        rc = hooks.ping(host.c_str(), source);
    } catch (const QuorErr& error) {
        // Callers cannot tell a thrown code from a returned one: a thrown QVN_ERR_PING_TIMED_OUT
        // counts as a time-out. Exceptions of other types end the wait.
        rc = error.code();
        error.report(logger);
    }
    if (logger)
        logger->logf(0, " ... ping %s returned error %d", host.c_str(), rc);
    return rc;
}

void checkInterval(std::uint32_t intervalSeconds, const char* operation)
{
    // interval x 1000 - 10 would wrap to a sleep of about 49 days, and the wait would never
    // advance towards its total.
    if (intervalSeconds == 0)
        throw QuorErr(QVN_ERR_PING_WAIT_INTERVAL, std::string(operation) + " - interval must be at least one second");
}

void sleepInterval(const PingWaitHooks& hooks, std::uint32_t intervalSeconds)
{
    // An interval of 5 sleeps 4990 ms. The product needs 64 bits, as 32 would wrap from 4294968
    // seconds up; the result is then capped to what the hook takes. checkInterval must have
    // refused 0 before.
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(intervalSeconds) * 1000 - 10;
    hooks.sleep(static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, UINT32_MAX)));
}

int secondsResult(std::uint64_t seconds)
{
    return static_cast<int>(std::min<std::uint64_t>(seconds, INT32_MAX));
}

} // namespace

PingWaitHooks defaultPingWaitHooks()
{
    return { DeviceLib::ping, DeviceLib::sleepMilliseconds };
}

int waitForDeviceStartPinging(std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t source, const std::string& host,
    std::uint32_t intervalSeconds, std::uint32_t totalSeconds, const PingWaitHooks& hooks)
{
    checkInterval(intervalSeconds, "waitForDeviceStartPinging");
    // In 64 bits the sum cannot wrap before it reaches a totalSeconds near the 32-bit maximum.
    std::uint64_t waited = 0;
    int answers = 0;
    int errors = 0;
    // The first ping goes out before the total is looked at, so a total of 0 still pings once.
    // Three answers need a total above twice the interval: with 5 and 10 the pings at 0 and 5
    // seconds are the last.
    do {
        const int rc = pingAndLog(logger, hooks, source, host);
        if (rc == 0) {
            errors = 0;
            if (++answers == kAnswersNeeded)
                return secondsResult(waited);
        } else if (rc == QVN_ERR_PING_TIMED_OUT) {
            // A time-out breaks the run of answers but leaves errors as it is, so error, time-out,
            // error, time-out, error throws.
            answers = 0;
        } else {
            answers = 0;
            if (++errors == kErrorsTolerated)
                throw QuorErr(rc, "waitForDeviceStartPinging - error detected");
        }
        sleepInterval(hooks, intervalSeconds);
        waited += intervalSeconds;
    } while (waited < totalSeconds);
    throw QuorErr(QVN_ERR_PING_TIMED_OUT, "Device still not responding to ping after timeout expired");
}

int waitForDeviceStopPinging(std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t source, const std::string& host,
    std::uint32_t intervalSeconds, std::uint32_t totalSeconds, const PingWaitHooks& hooks)
{
    checkInterval(intervalSeconds, "waitForDeviceStopPinging");
    std::uint64_t waited = 0;
    int timeOuts = 0;
    int errors = 0;
    for (;;) {
        const int rc = pingAndLog(logger, hooks, source, host);
        if (rc == 0) {
            timeOuts = 0;
            errors = 0;
        } else if (rc == QVN_ERR_PING_TIMED_OUT) {
            // Errors in between do not clear this count. With an interval of 2, time-outs on the
            // first three pings return 4.
            if (++timeOuts == kTimeOutsNeeded)
                return secondsResult(waited);
        } else if (++errors == kErrorsTolerated) {
            throw QuorErr(rc, "waitForDeviceStopPinging - error detected");
        }
        sleepInterval(hooks, intervalSeconds);
        waited += intervalSeconds;
        // Tested after the sleep: with an interval of 5 and a total of 20 the fourth ping is the
        // last.
        if (waited >= totalSeconds)
            throw QuorErr(
                QVN_ERR_PING_TIMED_OUT, "Device still operational & responding to ping after timeout expired");
    }
}

} // namespace QuorKitLib
