/*
 * Sends programming events to the engineer's and the customer's log reporter and compares the
 * exact lines each one writes. Each table row holds an event as a callable, the expected code and
 * one text per log. The parameterised test runs the event on both reporters, each with its own
 * capturing logger. The failed CRC stands apart because its two lines carry different codes, which
 * a row cannot express.
 */
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/reporters/ProgramLogboxReporter.h"
#include "common/logging/ILogger.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>

namespace reporters_test_cases {

using namespace QuorKitLib;

namespace {

// Keeps (code, text) of every line; plain lines get code 0.
class LineLogger : public CommonLib::NullLogger {
public:
    std::vector<std::pair<int, std::string>> lines;
    void logf(int code, const char* format, ...) override
    {
        // Longer lines are cut to 511 characters plus the terminator, so an expected text must
        // stay below that.
        char text[512];
        va_list arguments;
        // Every va_start needs its va_end before the function returns.
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        lines.emplace_back(code, text);
    }
    void logText(std::string text) override { lines.emplace_back(0, text); }
    // The last argument is dropped, so these tests cannot notice a change in it.
    void logRow(int code, std::string text, std::string) override { lines.emplace_back(code, text); }
};

struct Case {
    const char* name;
    // Takes the observer interface, so that the same event can be run on both reporters.
    std::function<void(IProgramObs&)> event;
    // Expected in both logs wherever a line is written.
    int code;
    const char* engineer; // null: nothing written
    const char* customer;
};

class ReporterLines : public ::testing::TestWithParam<Case> { };

TEST_P(ReporterLines, EachEventWritesItsLineInBothLogs)
{
    const Case& c = GetParam();
    auto engineerLog = std::make_shared<LineLogger>();
    auto customerLog = std::make_shared<LineLogger>();
    ProgramLogboxReporter engineer(engineerLog);
    ProgramLogboxReporterCustomer customer(customerLog);
    c.event(engineer);
    c.event(customer);
    using Lines = std::vector<std::pair<int, std::string>>;
    // The whole list is compared, so a surplus line fails as much as a wrong one; a null text
    // expects an empty log.
    EXPECT_EQ(engineerLog->lines, c.engineer ? (Lines { { c.code, c.engineer } }) : Lines {});
    EXPECT_EQ(customerLog->lines, c.customer ? (Lines { { c.code, c.customer } }) : Lines {});
}

MemBlocks* readImage()
{
    // Static, so the returned pointer stays valid after the call. Each row calls this twice, once
    // per reporter, and the count check keeps the blocks from being added again.
    static MemBlocks image;
    if (image.blockCount() == 0) {
        const std::uint8_t bytes[16] = {};
        image.addBlock(0x8008000, 16, bytes);
        // The last block ends at 0x800A000 + 16 - 1 = 0x800A00F. The logged range runs from the
        // first block's start to that byte and does not show the gap between the blocks.
        image.addBlock(0x800A000, 16, bytes);
    }
    return &image;
}

// The logged code is not always the event's own: the timeout -2990 is logged as 2900 and
// onTerminate(0) as -485, while -1137 and -2299 pass unchanged. The start of a CRC and the end of
// an EEPROM read are told to the engineer only, hence their null customer text.
INSTANTIATE_TEST_SUITE_P(Events, ReporterLines,
    ::testing::Values(
        Case { "CommandTimeout", [](IProgramObs& o) { o.onCommandError(-2990); }, 2900,
            "PLR::onCommandError > Runtime Timeout: will retry command", "Retrying command (after timeout)" },
        Case { "CommandError", [](IProgramObs& o) { o.onCommandError(-1137); }, -1137,
            "PLR::onCommandError -1137 ()", "Command Error -1137 ()" },
        Case { "CrcPassed", [](IProgramObs& o) { o.onCrcComplete(true); }, 0,
            "PLR::onCrcComplete > Flash CRC completed successfully", "CRC passed" },
        Case { "ReadComplete", [](IProgramObs& o) { o.onReadComplete(readImage()); }, 0,
            "PLR::onReadComplete > Flash Read complete (0x08008000 to 0x0800A00F)", "Flash/EEPROM Read complete" },
        Case { "EepromReadComplete", [](IProgramObs& o) { o.onReadEepromComplete(readImage()); }, 0,
            "PLR::onReadEepromComplete > EEPROM Read complete (0x08008000 to 0x0800A00F)", nullptr },
        Case { "CrcStart", [](IProgramObs& o) { o.onCrcStart(); }, 0, "PLR::onCrcStart > Flash CRC has started...",
            nullptr },
        Case { "Terminate", [](IProgramObs& o) { o.onTerminate(0); }, -485,
            "PLR::onTerminate > Cannot connect: aborting", "Cannot connect - aborting" },
        Case { "OperationalError", [](IProgramObs& o) { o.onOperationalError(-2299, "Serial number does not match"); },
            -2299, "PLR::onOperationalError -2299 (Serial number does not match)",
            "Operational Error -2299 (Serial number does not match)" },
        Case { "Finalised", [](IProgramObs& o) { o.onFinalised(); }, 0,
            "PLR::onFinalised > Programming has finalised successfully", "Programming has finalised successfully" }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReporterLinesCrcFailed, TheCustomerLogCarriesTheFailureCode)
{
    auto engineerLog = std::make_shared<LineLogger>();
    auto customerLog = std::make_shared<LineLogger>();
    // The reporter is a temporary gone at the end of the statement; the test's own shared pointer
    // keeps the log readable afterwards.
    ProgramLogboxReporter(engineerLog).onCrcComplete(false);
    ProgramLogboxReporterCustomer(customerLog).onCrcComplete(false);
    using Lines = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(engineerLog->lines, (Lines { { 0, "PLR::onCrcComplete > Flash CRC completed BUT failed" } }));
    // The customer's line carries -90 where the engineer's is a plain line with code 0.
    EXPECT_EQ(customerLog->lines, (Lines { { -90, "CRC failed" } }));
}

} // namespace

} // namespace reporters_test_cases
