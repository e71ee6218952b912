/*
 * Checks how a debug line is put together from a code, a text and a newline flag, and which
 * setting strings ask for output on standard error.
 */
#include "runtime/core/runtime/DebugOutput.h"

#include <gtest/gtest.h>

namespace debug_output_test_cases {

using QCCompLib::debugOutputLine;

TEST(DebugOutputLine, PrefixesErrorsAndEndsWithOneNewline)
{
    struct Case {
        int code;
        const char* text;
        const char* line;
    };
    // Of these codes just the negative one adds the error prefix; 5 reads like 0. A newline
    // already at the end is not doubled, while leading and inner ones stay.
    const Case cases[] = {
        { -5, "port lost", ">> Error -5 >> QCC:: port lost\n" },
        { 5, "port lost", "QCC:: port lost\n" },
        { 0, "two\nlines", "QCC:: two\nlines\n" },
        { 0, "ends here\n", "QCC:: ends here\n" },
        { 0, "\nleading", "QCC:: \nleading\n" },
        { 0, "", "QCC:: \n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(debugOutputLine(c.code, c.text, true), c.line) << c.text;
    EXPECT_EQ(debugOutputLine(0, "raw", false), "QCC:: raw");
    // A null text gives the same line as an empty one.
    EXPECT_EQ(debugOutputLine(0, nullptr, true), "QCC:: \n");
}

TEST(DebugOutputRequested, OnlyASetNonZeroValueAsksForStandardError)
{
    EXPECT_FALSE(QCCompLib::debugOutputRequested(nullptr));
    EXPECT_FALSE(QCCompLib::debugOutputRequested(""));
    EXPECT_FALSE(QCCompLib::debugOutputRequested("0"));
    EXPECT_TRUE(QCCompLib::debugOutputRequested("1"));
    EXPECT_TRUE(QCCompLib::debugOutputRequested("yes"));
}

} // namespace debug_output_test_cases
