/*
 * Checks what a QuorErr keeps from its construction and the single row it hands to a logger. The
 * row is looked at twice: through RowRecorder, which stores the raw arguments of logRow, and
 * through a real Logger, whose cells show the finished row. Between them they pin the split of
 * work: the error composes the text and passes an empty time, and the logger fills the time in.
 */
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/logging/Logger.h"

#include <gtest/gtest.h>

#include <regex>

namespace quor_err_test_cases {

namespace {

using CommonLib::QuorErr;

// Keeps what reaches the core entry.
struct RowRecorder : CommonLib::NullLogger {
    // Overrides the entry that report ends up in, so a test sees the arguments before any logger
    // has changed them.
    void logRow(int code, std::string text, std::string time) override
    {
        rows.push_back({ code, std::move(text), std::move(time) });
    }
    struct Row {
        int code;
        std::string text;
        std::string time;
    };
    std::vector<Row> rows;
};

TEST(QuorErrTest, ConstructionKeepsTheFieldsAndFallsBackToACodeMessage)
{
    struct Case {
        QuorErr error;
        int code;
        const char* message;
        const char* what;
        const char* where;
        int externalCode;
    };
    // Without a text, what() stays empty while getMessage() gives the fallback, so the two differ
    // in the first and third case.
    const Case cases[] = {
        { QuorErr(-5), -5, "QuorErr: ", "", "", 0 },
        { QuorErr(-5, "x"), -5, "x", "x", "", 0 },
        { QuorErr(-98, "", "SerialPort::open"), -98, "QuorErr: ", "", "SerialPort::open", 0 },
        { QuorErr(-2, "Write failed", "FtpSession::put", 12), -2, "Write failed", "Write failed", "FtpSession::put",
            12 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.getMessage(), c.message);
        EXPECT_STREQ(c.error.what(), c.what);
        EXPECT_EQ(c.error.where(), c.where);
        EXPECT_EQ(c.error.externalCode(), c.externalCode);
    }
}

TEST(QuorErrTest, ReportWritesOneLineWithTheCodeAndNoTime)
{
    struct Case {
        QuorErr error;
        const char* line;
    };
    // The origin adds " by '...' " with its own trailing space, hence two spaces before the colon.
    // An external code of 0 leaves the tail out, and others print as unsigned 32-bit numbers: -1
    // becomes 4294967295.
    const Case cases[] = {
        { QuorErr(-5), " ... QVNErrorCode -5 thrown : 'QuorErr: ' " },
        { QuorErr(-98, "Port busy", "SerialPort::open"),
            " ... QVNErrorCode -98 thrown by 'SerialPort::open'  : 'Port busy' " },
        { QuorErr(-2, "x", "A::b", -1), " ... QVNErrorCode -2 thrown by 'A::b'  : 'x' . 3rdPartyError 4294967295" },
        { QuorErr(7, "odd", "", 2), " ... QVNErrorCode 7 thrown : 'odd' . 3rdPartyError 2" },
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<RowRecorder>();
        c.error.report(recorder);
        // Stops the test here on a wrong count, because the lines below index the first row.
        ASSERT_EQ(recorder->rows.size(), 1u);
        EXPECT_EQ(recorder->rows[0].code, c.error.code());
        EXPECT_EQ(recorder->rows[0].text, c.line);
        EXPECT_EQ(recorder->rows[0].time, "") << "the logger stamps the row";
    }
}

TEST(QuorErrTest, AReportedRowIsStampedByTheLogger)
{
    auto logger = std::make_shared<CommonLib::Logger>(true);
    try {
        throw QuorErr(-98, "Port busy", "SerialPort::open", -1);
    } catch (const QuorErr& error) {
        error.report(logger);
    }
    ASSERT_EQ(logger->rowCount(), 1u);
    EXPECT_EQ(logger->cellText(0, "Result"),
        " ... QVNErrorCode -98 thrown by 'SerialPort::open'  : 'Port busy' . 3rdPartyError 4294967295");
    // Only the shape can be checked, as the time of day differs from run to run. regex_match
    // covers the whole cell, so an empty time or added text fails.
    EXPECT_TRUE(std::regex_match(logger->cellText(0, "Time"), std::regex("\\d\\d:\\d\\d:\\d\\d")));
    EXPECT_EQ(logger->rowBackColour(0), 0xAAAAFFu);
}

TEST(QuorErrTest, ErrorCodeTextIsEmptyForEveryCode)
{
    for (int code : { 0, -1, -2199, 5 })
        EXPECT_STREQ(CommonLib::errorCodeText(code), "") << code;
}

} // namespace

} // namespace quor_err_test_cases
