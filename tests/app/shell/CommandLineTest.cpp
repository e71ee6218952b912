// The command line read from the arguments as the system gives them: bytes, each in its place.
#include "app/shell/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line_test_cases {

// Runs readCommandLine over one table of argument lists and checks each result. A case without a
// refusal text must return an empty string and fill the line field by field; a case with one must
// return a text starting that way and leave the line untouched. The rates here are passed to the
// function, and one expected refusal spells them out in this order, so a change to them changes
// that text too.
const std::vector<int> kRates { 4800, 9600, 115200 };

// Each argument list either reads into the line given, or is refused with a text naming why.
TEST(CommandLine, EachArgumentKeepsItsBytesAndItsPlaceOrTheLineIsRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        // The table fills this by position: port, baud, settings file, screenshot, files. Moving a
        // member of CommandLine_s would shift the expectations.
        CommandLine_s read; // when taken
        // Null marks a case that must be taken; the loop branches on it.
        const char* refusal = nullptr; // the start of the text, when refused
    };
    // "09600" and "+9600" have the value of an offered rate and are still refused, so a rate has
    // to match as written, not as a number.
    const Case cases[] = {
        { "nothing", {}, {} },
        { "files whose names are not UTF-8", { "boat\xE9.quoc", "b\xFF", "caf\xC3\xA9.quoc" },
            { "", "", "", "", { "boat\xE9.quoc", "b\xFF", "caf\xC3\xA9.quoc" } } },
        { "a settings file not UTF-8, then a file", { "--settings", "set\xFF", "boat.quoc" },
            { "", "", "set\xFF", "", { "boat.quoc" } } },
        { "every option among files",
            { "a.quoc", "--port", "/dev/ttyUSB0", "--baud", "115200", "--screenshot", "s.png", "b.quoc" },
            { "/dev/ttyUSB0", "115200", "", "s.png", { "a.quoc", "b.quoc" } } },
        { "a value of a file named ./-x", { "--settings", "./-x" }, { "", "", "./-x", "", {} } },
        { "a value missing at the end", { "boat.quoc", "--settings" }, {}, "--settings needs a value" },
        { "an empty value", { "--port", "", "boat.quoc" }, {}, "--port needs a value" },
        { "another option for a value", { "--settings", "--port", "/dev/x" }, {}, "--settings needs a value" },
        { "a value starting with -", { "--screenshot", "-s.png" }, {}, "--screenshot needs a value" },
        { "a rate not offered", { "--baud", "12345" }, {},
            "--baud '12345' is none of the baud rates the program offers (4800, 9600, 115200)" },
        { "a rate written otherwise", { "--baud", "09600" }, {}, "--baud '09600' is none" },
        { "a rate with a sign", { "--baud", "+9600" }, {}, "--baud '+9600' is none" },
        { "words for a rate", { "--baud", "fast" }, {}, "--baud 'fast' is none" },
        { "an unknown option", { "boat.quoc", "--help" }, {}, "'--help' is no option of the program" },
        { "a lone dash", { "-" }, {}, "'-' is no option of the program" },
        { "an option written out", { "-\x1B[2J" }, {}, "'-\\x1B[2J' is no option of the program" },
        { "an empty argument", { "" }, {}, "an empty argument names no configuration file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine_s line;
        // Set beforehand to show both outcomes: a refusal leaves "kept" standing, while a line
        // taken without --port must replace it with an empty port.
        line.port = "kept";
        const std::string refusal = readCommandLine(c.arguments, kRates, line);
        if (c.refusal != nullptr) {
            // Searching backwards from position 0 can match only at the start, so the table may
            // give just the first words of a refusal.
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
            EXPECT_EQ(line.port, "kept") << "a refused line changes nothing";
            continue;
        }
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(line.port, c.read.port);
        EXPECT_EQ(line.baud, c.read.baud);
        EXPECT_EQ(line.settingsFile, c.read.settingsFile);
        EXPECT_EQ(line.screenshot, c.read.screenshot);
        EXPECT_EQ(line.files, c.read.files);
    }
}

} // namespace command_line_test_cases
