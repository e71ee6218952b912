/*
 * Checks the two waits for a device to start or stop answering pings, with no network and no real
 * sleeping. Script supplies hooks that play back ping results and record the requested sleeps,
 * while LineLogger keeps what the waits log. One table drives both waits and checks the returned
 * seconds or the thrown QuorErr, then the pings, log lines and sleep lengths. A second test gives
 * both an interval of zero and expects an error before a ping or sleep happens.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/kit/DevicePingWait.h"
#include "common/logging/ILogger.h"

#include <cstdarg>
#include <gtest/gtest.h>
#include <optional>

namespace device_ping_wait_test_cases {

using namespace QuorKitLib;
using CommonLib::QuorErr;

namespace {

constexpr int kTimedOut = QVN_ERR_PING_TIMED_OUT;

// Keeps every line logged, formatted.
class LineLogger : public CommonLib::NullLogger {
public:
    using NullLogger::logf;
    // The using declaration above keeps the base class's other logf overloads visible, which this
    // override would otherwise hide. vsnprintf cuts a line to 255 characters and its terminator.
    void logf(int, const char* format, ...) override
    {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.push_back(text);
    }
    void logRow(int code, std::string text, std::string) override { rows.push_back({ code, text }); }
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> rows;
};

// One scripted ping: a code returned, or a QuorErr with that code thrown.
struct Answer {
    int code;
    bool thrown = false;
};

struct Script {
    std::vector<Answer> answers;
    std::size_t pinged = 0;
    std::vector<std::uint32_t> sleeps;

    // The hooks hold a pointer to this Script, so it must stay in place and outlive the wait that
    // uses them.
    PingWaitHooks hooks()
    {
        return { [this](const char*, std::uint32_t) {
                    // A script that has run out goes on timing out, so an empty list plays a
                    // device that never answers.
                    const Answer answer = pinged < answers.size() ? answers[pinged] : Answer { kTimedOut };
                    // Counted before the throw, so a ping that ends in an exception is part of the
                    // number the cases expect.
                    ++pinged;
                    if (answer.thrown)
                        throw QuorErr(answer.code, "ICMP Echo Reply Error", "NetUtils_Impl::ping", 11003);
                    return answer.code;
                },
            [this](std::uint32_t ms) { sleeps.push_back(ms); } };
    }
};

enum class Wait { Start, Stop };

struct Case {
    const char* title;
    Wait wait;
    std::vector<Answer> answers;
    // Interval and total are in seconds. Three pings at interval 2 give a waited value of 4, not
    // 6, because no interval follows the deciding ping.
    std::uint32_t interval;
    std::uint32_t total;
    std::optional<int> waited; // returned seconds, or
    int thrownCode; // the QuorErr's code and
    const char* thrownText; // text
    std::size_t pings;
};

const char* const kStartError = "waitForDeviceStartPinging - error detected";
const char* const kStopError = "waitForDeviceStopPinging - error detected";
const char* const kStillSilent = "Device still not responding to ping after timeout expired";
const char* const kStillAnswering = "Device still operational & responding to ping after timeout expired";

TEST(DevicePingWait, CountsAnswersTimeOutsAndErrors)
{
    // Three matching results in a row end a wait, and a result of the opposite kind restarts that
    // count. Errors are counted apart: in the third-error cases a time-out stands between them,
    // yet the third error, at ping 4, still ends the wait with its own code. For the start wait an
    // answer clears the errors, so four of them in eight pings are survived. With interval 2 and
    // total 6 there is room for three pings before the wait gives up.
    const std::vector<Case> cases = {
        { "start: three answers", Wait::Start, { { 0 }, { 0 }, { 0 } }, 2, 60, 4, 0, nullptr, 3 },
        { "start: a time-out restarts the count of answers", Wait::Start,
            { { 0 }, { 0 }, { kTimedOut }, { 0 }, { 0 }, { 0 } }, 1, 60, 5, 0, nullptr, 6 },
        { "start: third error without an answer between", Wait::Start,
            { { -3583 }, { kTimedOut }, { -3583 }, { -3583 } }, 1, 60, std::nullopt, -3583, kStartError, 4 },
        { "start: an answer clears the errors", Wait::Start,
            { { -3578 }, { -3578 }, { 0 }, { -3578 }, { -3578 }, { 0 }, { 0 }, { 0 } }, 1, 60, 7, 0, nullptr, 8 },
        { "start: never answers", Wait::Start, {}, 2, 6, std::nullopt, kTimedOut, kStillSilent, 3 },
        { "start: thrown ping errors count as errors", Wait::Start,
            { { -3577, true }, { -3577, true }, { -3577, true } }, 1, 60, std::nullopt, -3577, kStartError, 3 },
        { "stop: three time-outs", Wait::Stop, { { kTimedOut }, { kTimedOut }, { kTimedOut } }, 2, 60, 4, 0, nullptr,
            3 },
        { "stop: an answer restarts the count of time-outs", Wait::Stop,
            { { kTimedOut }, { kTimedOut }, { 0 }, { kTimedOut }, { kTimedOut }, { kTimedOut } }, 1, 60, 5, 0, nullptr,
            6 },
        { "stop: third error", Wait::Stop, { { -3578 }, { kTimedOut }, { -3578 }, { -3578 } }, 1, 60, std::nullopt,
            -3578, kStopError, 4 },
        { "stop: still answering", Wait::Stop, { { 0 }, { 0 }, { 0 }, { 0 } }, 2, 6, std::nullopt, kTimedOut,
            kStillAnswering, 3 },
        { "stop: thrown ping errors count as errors", Wait::Stop, { { -3577, true }, { -3577, true }, { -3577, true } },
            1, 60, std::nullopt, -3577, kStopError, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Script script;
        script.answers = c.answers;
        auto logger = std::make_shared<LineLogger>();
        const auto run = [&] {
            return c.wait == Wait::Start
                ? waitForDeviceStartPinging(logger, 0, "10.0.0.5", c.interval, c.total, script.hooks())
                : waitForDeviceStopPinging(logger, 0, "10.0.0.5", c.interval, c.total, script.hooks());
        };
        if (c.waited) {
            EXPECT_EQ(run(), *c.waited);
        } else {
            try {
                run();
                // ADD_FAILURE does not leave the test, so the counts below are still checked for
                // this case.
                ADD_FAILURE() << "no exception";
            } catch (const QuorErr& error) {
                EXPECT_EQ(error.code(), c.thrownCode);
                EXPECT_EQ(error.getMessage(), c.thrownText);
            }
        }
        EXPECT_EQ(script.pinged, c.pings);
        // A ping leaves one line, whether it returned or threw. This is an ASSERT because lines[0]
        // is read next.
        ASSERT_EQ(logger->lines.size(), c.pings);
        const int firstCode = c.answers.empty() ? kTimedOut : c.answers[0].code;
        // The wording is the same for an answer: code 0 is logged as "returned error 0".
        EXPECT_EQ(logger->lines[0], " ... ping 10.0.0.5 returned error " + std::to_string(firstCode));
        // The sleep is 10 ms shorter than the interval: 990 ms for 1 second, 1990 ms for 2.
        for (std::uint32_t ms : script.sleeps)
            EXPECT_EQ(ms, c.interval * 1000 - 10);
        // A thrown error shows up twice, in the ping line above and in a row that carries its
        // code.
        if (!c.answers.empty() && c.answers[0].thrown) {
            ASSERT_FALSE(logger->rows.empty()) << "the ping's exception is reported";
            EXPECT_EQ(logger->rows[0].first, c.answers[0].code);
        }
    }
}

TEST(DevicePingWait, AnIntervalOfZeroIsRefusedBeforeAnyPing)
{
    // Zero needs refusing up front: in the 32-bit arithmetic used above, 0 * 1000 - 10 wraps to
    // 4294967286 ms.
    for (const Wait wait : { Wait::Start, Wait::Stop }) {
        Script script;
        try {
            if (wait == Wait::Start)
                waitForDeviceStartPinging(nullptr, 0, "10.0.0.5", 0, 60, script.hooks());
            else
                waitForDeviceStopPinging(nullptr, 0, "10.0.0.5", 0, 60, script.hooks());
            ADD_FAILURE() << "no exception";
        } catch (const QuorErr& error) {
            EXPECT_EQ(error.code(), QVN_ERR_PING_WAIT_INTERVAL);
        }
        EXPECT_EQ(script.pinged, 0u);
        EXPECT_TRUE(script.sleeps.empty());
    }
}

} // namespace

} // namespace device_ping_wait_test_cases
