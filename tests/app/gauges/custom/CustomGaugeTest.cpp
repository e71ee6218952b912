#include "app/gauges/block/GaugeBlock.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/custom/GaugeFile.h"
#include "app/gauges/support/GaugeFolder.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace custom_gauge_test_cases {

namespace {

using namespace QuorKitLib;
using Points = std::vector<std::pair<double, double>>;

Points pointsOf(const CustomGauge& gauge)
{
    Points points;
    for (std::size_t i = 0; i < gauge.points().size(); ++i)
        points.push_back(gauge.points().point(i));
    return points;
}

CustomGauge oilGauge(const std::string& name = "Oil")
{
    CustomGauge gauge(31);
    gauge.setName(name);
    gauge.points().addPoint(0.5, 0);
    gauge.points().addPoint(4.5, 1000000);
    return gauge;
}

const char* const kOilFile = "{\r\n"
                             "    \"file type\": \"Custom Gauge\",\r\n"
                             "    \"rdt description\": \"Engine Oil Pressure\",\r\n"
                             "    \"rdt\": \"31\",\r\n"
                             "    \"points\": [\r\n"
                             "        {\r\n"
                             "            \"in\": \"0.5\",\r\n"
                             "            \"out\": \"0\"\r\n"
                             "        },\r\n"
                             "        {\r\n"
                             "            \"in\": \"4.5\",\r\n"
                             "            \"out\": \"1000000\"\r\n"
                             "        }\r\n"
                             "    ]\r\n"
                             "}\r\n";

class CustomGaugeFile : public ::testing::Test {
protected:
    GaugeFolder folder;
};

TEST_F(CustomGaugeFile, IsWrittenInTheKnownLayout)
{
    const CustomGauge gauge = oilGauge();
    EXPECT_EQ(gauge.filePath(), folder.file("Oil.quoj"));
    EXPECT_EQ(gauge.save(), 0);
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(CustomGaugeFile, EscapesTheSlashOfADescriptionAndWritesNoPointsAsAnEmptyText)
{
    CustomGauge trim(38);
    trim.setName("Trim");
    ASSERT_EQ(trim.save(), 0);
    EXPECT_EQ(folder.read("Trim.quoj"),
        "{\r\n    \"file type\": \"Custom Gauge\",\r\n    \"rdt description\": \"Engine Tilt\\/Trim\",\r\n"
        "    \"rdt\": \"38\",\r\n    \"points\": \"\"\r\n}\r\n");
    CustomGauge loaded;
    loaded.setName("Trim");
    loaded.points().addPoint(1, 1);
    EXPECT_EQ(loaded.load(), 0);
    EXPECT_EQ(loaded.dataType(), 38);
    EXPECT_EQ(loaded.points().size(), 0u);
}

TEST_F(CustomGaugeFile, NumbersKeepSeventeenSignificantDigitsAndComeBackExactly)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = { { 0.5, "0.5" }, { 1000000, "1000000" }, { 373.15, "373.14999999999998" },
        { 0.1, "0.10000000000000001" }, { -0.5, "-0.5" }, { 1e-7, "9.9999999999999995e-08" },
        { 1e22, "1e+22" } };
    CustomGauge gauge(37);
    gauge.setName("Numbers");
    for (const Case& c : cases) {
        EXPECT_EQ(formatGaugeNumber(c.value), c.text);
        gauge.points().addPoint(c.value, c.value / 3);
    }
    ASSERT_EQ(gauge.save(), 0);
    CustomGauge loaded;
    loaded.setName("Numbers");
    ASSERT_EQ(loaded.load(), 0);
    EXPECT_EQ(pointsOf(loaded), pointsOf(gauge));
    EXPECT_EQ(loaded.dataType(), 37);
}

// "file type" and "rdt description" are written, never read: a file that gives them otherwise, or
// not at all, is the gauge all the same.
TEST_F(CustomGaugeFile, ReadsAGaugeWhateverItsFileTypeOrDescriptionSay)
{
    // The member as the file gives it; none at all in the last.
    const std::string types[] = { "\"file type\": \"custom gauge\", ", "\"file type\": \"Configuration\", ",
        "\"file type\": \"\", ", "\"file type\": 7, ", "\"file type\": [\"Custom Gauge\"], ",
        "\"file type\": {\"a\": \"b\"}, ", "" };
    for (const std::string& type : types) {
        folder.write("Tank.quoj",
            "{" + type + "\"rdt description\": [1], \"rdt\": \"45\", \"points\": [{\"in\": \"0.5\", \"out\": \"0\"}, "
            "{\"in\": \"4.5\", \"out\": \"100\"}]}");
        CustomGauge gauge;
        gauge.setName("Tank");
        std::string fault;
        ASSERT_EQ(gauge.load(&fault), 0) << type << fault;
        EXPECT_EQ(gauge.dataType(), 45) << type;
        EXPECT_EQ(pointsOf(gauge), (Points { { 0.5, 0 }, { 4.5, 100 } })) << type;
    }
}

TEST_F(CustomGaugeFile, ReadsNumbersWrittenAsStringsOrAsJsonNumbers)
{
    folder.write("Strings.quoj", kOilFile);
    folder.write("Numbers.quoj",
        "{\"rdt\": 31, \"points\": [{\"in\": 0.5, \"out\": 0}, {\"in\": 4.5, \"out\": 1e6}]}");
    for (const char* name : { "Strings", "Numbers" }) {
        CustomGauge gauge;
        gauge.setName(name);
        ASSERT_EQ(gauge.load(), 0) << name;
        EXPECT_EQ(gauge.dataType(), 31) << name;
        EXPECT_EQ(pointsOf(gauge), (Points { { 0.5, 0 }, { 4.5, 1000000 } })) << name;
        EXPECT_EQ(gauge.allowedDataTypes(), (std::vector<std::int32_t> { 25, 26, 31, 29, 98 })) << name;
    }
}

// A file that is no gauge file leaves the gauge as it was, whatever step fails, and the load says
// what is wrong, naming the member and the point.
TEST_F(CustomGaugeFile, AFailedLoadChangesNothingAndSaysWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        { "{ no gauge", "is no JSON (line 1: expected key string)" },
        { "{\"points\": \"\"}", "has no \"rdt\" (the data type)" },
        { "{\"rdt\": \"32\"}", "has no \"points\"" },
        { "{\"rdt\": \"3x\", \"points\": \"\"}",
            "gives the \"rdt\" \"3x\", where a data type is a whole number from 0 to 254" },
        { "{\"rdt\": \"32\", \"points\": [{\"in\": \"1\", \"out\": \"300\"}, {\"in\": \"2\"}]}",
            "has no \"out\" in point 2" },
        { "{\"rdt\": \"32\", \"points\": [{\"in\": \"1\", \"out\": \"hot\"}]}",
            "gives \"out\" \"hot\", which is no number, in point 1" },
        { "{\"rdt\": \"32\", \"points\": [{\"in\": \"1\", \"out\": \"1e400\"}]}",
            "gives \"out\" \"1e400\", which is no number, in point 1" },
        { "{\"rdt\": \"32\", \"points\": [{\"in\": \"1\", \"out\": \"1\"}, {\"in\": \"NaN\", \"out\": \"1\"}]}",
            "gives \"in\" \"NaN\", which is no number, in point 2" },
        { "{\"rdt\": \"32\", \"points\": [{\"in\": {\"volts\": \"1\"}, \"out\": \"1\"}]}",
            "gives \"in\" {...}, which is no number, in point 1" },
        // Data types beyond the repository's table, as only a hand-edited file has them.
        { "{\"rdt\": \"255\", \"points\": \"\"}",
            "gives the \"rdt\" \"255\", where a data type is a whole number from 0 to 254" },
        { "{\"rdt\": \"-1\", \"points\": \"\"}",
            "gives the \"rdt\" \"-1\", where a data type is a whole number from 0 to 254" },
        { "{\"rdt\": \"4294967327\", \"points\": \"\"}",
            "gives the \"rdt\" \"4294967327\", where a data type is a whole number from 0 to 254" },
        // A member read given twice: the reader would take the first and a save drop the rest.
        { "{\"rdt\": \"31\", \"points\": [{\"in\": \"3\", \"in\": \"77\", \"out\": \"1\"}]}",
            "gives \"in\" twice in point 1" },
        { "{\"rdt\": \"31\", \"points\": [{\"in\": \"1\", \"out\": \"1\"}, {\"in\": \"2\", \"out\": \"1\", \"out\": \"2\"}]}",
            "gives \"out\" twice in point 2" },
        { "{\"rdt\": \"31\", \"points\": \"\", \"points\": [{\"in\": \"1\", \"out\": \"1\"}]}",
            "gives \"points\" twice" },
        { "{\"rdt\": \"31\", \"rdt\": \"45\", \"points\": \"\"}", "gives \"rdt\" twice" },
        // So too in an object whose first member is named "", or whose members all are.
        { "{\"rdt\": \"45\", \"points\": [{\"\": 0, \"in\": \"3\", \"in\": \"77\", \"out\": \"0\"}, "
          "{\"in\": \"4\", \"out\": \"9\"}]}",
            "gives \"in\" twice in point 1" },
        { "{\"\": 0, \"rdt\": \"31\", \"rdt\": \"45\", \"points\": \"\"}", "gives \"rdt\" twice" },
        { "{\"\": 0, \"rdt\": \"45\", \"points\": [{\"in\": \"1\", \"out\": \"1\"}, {\"in\": \"2\", \"out\": \"2\"}], "
          "\"points\": [{\"in\": \"3\", \"out\": \"3\"}, {\"in\": \"4\", \"out\": \"4\"}]}",
            "gives \"points\" twice" },
        { "{\"rdt\": \"45\", \"points\": {\"\": {\"in\": \"1\", \"out\": \"1\"}, \"\": {\"in\": \"2\", \"out\": \"2\"}}}",
            "gives \"\" twice in \"points\"" },
        { "{\"rdt\": \"45\", \"points\": [{\"\": 0, \"\\u006fut\": \"1\", \"in\": \"1\", \"out\": \"2\"}]}",
            "gives \"out\" twice in point 1" },
    };
    for (const Case& c : cases) {
        folder.write("Oil.quoj", c.text);
        CustomGauge gauge = oilGauge();
        std::string fault;
        EXPECT_EQ(gauge.load(&fault), QVN_ERR_GAUGE_FILE_CONTENT) << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
        EXPECT_EQ(gauge.dataType(), 31) << c.text;
        EXPECT_EQ(gauge.allowedDataTypes(), (std::vector<std::int32_t> { 25, 26, 31, 29, 98 })) << c.text;
        EXPECT_EQ(pointsOf(gauge), (Points { { 0.5, 0 }, { 4.5, 1000000 } })) << c.text;
    }
    std::filesystem::remove(folder.file("Oil.quoj"));
    CustomGauge missing = oilGauge();
    std::string fault;
    EXPECT_EQ(missing.load(&fault), QVN_ERR_FILE_CANNOT_OPEN);
    EXPECT_EQ(fault, "could not be read: it is missing or may not be read");
    EXPECT_EQ(pointsOf(missing).size(), 2u);
}

// A member the gauge is not read from ("file type", "rdt description", a point's other members,
// what stands within them), given twice, is no reason to refuse the gauge: it is read as it would
// be without it, and told.
TEST_F(CustomGaugeFile, AMemberNotReadGivenTwiceIsToldAndTheGaugeRead)
{
    struct Case {
        const char* members; // before "rdt" and "points"
        const char* firstPoint;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        { "\"file type\": \"Custom Gauge\", \"file type\": \"Custom Gauge\",", "\"in\": \"0.5\", \"out\": \"0\"",
            { "\"file type\" twice" } },
        { "\"\": 0, \"rdt description\": \"a\", \"rdt description\": [1],", "\"in\": \"0.5\", \"out\": \"0\"",
            { "\"rdt description\" twice" } },
        { "", "\"in\": \"0.5\", \"note\": \"a\", \"out\": \"0\", \"note\": \"a\"", { "\"note\" twice in point 1" } },
        { "\"file type\": {\"a\": 1, \"a\": 2},", "\"\": 1, \"in\": \"0.5\", \"out\": \"0\", \"\": 2",
            { "\"a\" twice within \"file type\"", "\"\" twice in point 1" } },
        // Below a point's own members: told by where it stands, not as the point's "in".
        { "", "\"in\": \"0.5\", \"extra\": {\"in\": \"1\", \"in\": \"2\"}, \"out\": \"0\"",
            { "\"in\" twice within \"extra\" of point 1" } },
        { "\"file type\": {\"a\": [{\"b\": 1, \"b\": 2}]},",
            "\"in\": \"0.5\", \"extra\": [{\"out\": 1, \"out\": 2}], \"out\": \"0\"",
            { "\"b\" twice within element 1 of \"a\" of \"file type\"",
                "\"out\" twice within element 1 of \"extra\" of point 1" } },
    };
    for (const Case& c : cases) {
        const std::string text = std::string("{") + c.members + " \"rdt\": \"45\", \"points\": [{" + c.firstPoint
            + "}, {\"in\": \"4.5\", \"out\": \"100\"}]}";
        GaugeFileContent content;
        std::string fault;
        ASSERT_EQ(parseGaugeFile(text, content, &fault), 0) << text << ": " << fault;
        EXPECT_EQ(content.dataType, 45) << text;
        EXPECT_EQ(content.points, (Points { { 0.5, 0 }, { 4.5, 100 } })) << text;
        EXPECT_EQ(content.unreadTwice, c.told) << text;
    }
    // What the program writes tells nothing.
    CustomGauge oil = oilGauge();
    GaugeFileContent written;
    ASSERT_EQ(parseGaugeFile(formatGaugeFile(oil.dataType(), oil.points()), written), 0);
    EXPECT_TRUE(written.unreadTwice.empty());
}

// Nesting is measured from where the JSON reader starts: past a first byte 0xEF and the two
// bytes after it, which it takes for a byte order mark ('\xEF"x' hid the nesting behind it, and
// reading it overflowed the stack).
TEST_F(CustomGaugeFile, DeeplyNestedTextIsRefusedUnread)
{
    const std::string deep = std::string(65000, '[');
    for (const std::string& text : { "{\"rdt\": \"45\", \"points\": " + deep + std::string(65000, ']') + "}",
             "\xEF\"x" + deep, "\xEF\xBB\xBF" + deep, "\xEF[[" + deep }) {
        GaugeFileContent content;
        EXPECT_EQ(parseGaugeFile(text, content), QVN_ERR_GAUGE_FILE_CONTENT) << text.substr(0, 4);
    }
    GaugeFileContent content;
    // A whole byte order mark before a gauge is stepped over as the reader steps over it.
    EXPECT_EQ(parseGaugeFile("\xEF\xBB\xBF{\"rdt\": \"31\", \"points\": \"\"}", content), 0);
    EXPECT_EQ(content.dataType, 31);
    // Brackets inside texts do not count.
    EXPECT_EQ(parseGaugeFile("{\"rdt\": \"45\", \"x\": \"" + std::string(100, '[') + "\", \"points\": \"\"}", content), 0);
    EXPECT_EQ(content.dataType, 45);
}

// A gauge has at most 255 points: a file larger than any gauge's is refused before a byte of it
// is read (a sparse 4 GiB file took the folder's loading 51 s and 8.4 GB), and a file of more
// points is no gauge either. The largest gauge as the program writes it loads.
TEST_F(CustomGaugeFile, WhatIsLargerThanAnyGaugeIsRefused)
{
    const auto pointsText = [](std::size_t count) {
        std::string points;
        for (std::size_t i = 0; i < count; ++i)
            points += std::string(i == 0 ? "" : ", ") + "{\"in\": \"" + std::to_string(i) + "\", \"out\": \"1\"}";
        return "{\"rdt\": \"45\", \"points\": [" + points + "]}";
    };
    CustomGauge largest(45);
    largest.setName("Largest");
    for (std::size_t i = 0; i < kGaugeBlockMaxCount; ++i)
        largest.points().addPoint(-1.2345678901234567e-300 * static_cast<double>(i + 1), -9.8765432109876543e300);
    ASSERT_EQ(largest.save(), 0);
    EXPECT_LE(std::filesystem::file_size(folder.file("Largest.quoj")), kGaugeFileMaxBytes / 2);
    CustomGauge again(0);
    again.setName("Largest");
    EXPECT_EQ(again.load(), 0);
    EXPECT_EQ(again.points().size(), kGaugeBlockMaxCount);

    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        int result;
    };
    const Case cases[] = {
        { "a sparse 4 GiB file", [](const std::string& path) { std::filesystem::resize_file(path, 4ull << 30); },
            QVN_ERR_FILE_TOO_BIG },
        { "one byte past the limit",
            [](const std::string& path) { std::filesystem::resize_file(path, kGaugeFileMaxBytes + 1); },
            QVN_ERR_FILE_TOO_BIG },
        { "256 points", [&](const std::string& path) { std::ofstream(path) << pointsText(256); },
            QVN_ERR_GAUGE_FILE_CONTENT },
        { "255 points", [&](const std::string& path) { std::ofstream(path) << pointsText(255); }, 0 },
    };
    for (const Case& c : cases) {
        folder.write("Oil.quoj", "");
        c.make(folder.file("Oil.quoj"));
        CustomGauge gauge = oilGauge();
        EXPECT_EQ(gauge.load(), c.result) << c.what;
        EXPECT_EQ(gauge.points().size(), c.result == 0 ? 255u : 2u) << c.what;
    }
}

// A save that writes nothing is a failure, and an old file stays whole.
TEST_F(CustomGaugeFile, ASaveThatWritesNothingFails)
{
    CustomGauge gauge = oilGauge();
    ASSERT_EQ(gauge.save(), 0);

    // The temporary file cannot be made: the old file is untouched.
    std::filesystem::create_directory(folder.file("Oil.quoj.saving"));
    gauge.points().addPoint(5, 2000000);
    EXPECT_EQ(gauge.save(), QVN_ERR_GAUGE_FILE_NOT_WRITTEN);
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);
    std::filesystem::remove(folder.file("Oil.quoj.saving"));

    for (const char* name : { "", ".", "..", "a/b", "../Oil" }) {
        CustomGauge unnamed = oilGauge(name);
        EXPECT_EQ(unnamed.filePath(), "") << name;
        EXPECT_EQ(unnamed.save(), QVN_ERR_GAUGE_FILE_NOT_WRITTEN) << name;
        EXPECT_EQ(unnamed.removeFile(), QVN_ERR_GAUGE_FILE_NOT_REMOVED) << name;
        EXPECT_EQ(unnamed.load(), QVN_ERR_FILE_CANNOT_OPEN) << name;
    }
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);

    folder.removeFolder();
    EXPECT_EQ(gauge.filePath(), "");
    EXPECT_EQ(gauge.save(), QVN_ERR_GAUGE_FILE_NOT_WRITTEN);
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
    EXPECT_EQ(gauge.removeFile(), QVN_ERR_GAUGE_FILE_NOT_REMOVED);
}

// A gauge saved again keeps the mode the user gave its file.
TEST_F(CustomGaugeFile, ASaveKeepsTheFilesMode)
{
    namespace fs = std::filesystem;
    for (const unsigned mode : { 0600u, 0664u }) {
        CustomGauge gauge = oilGauge();
        ASSERT_EQ(gauge.save(), 0);
        fs::permissions(folder.file("Oil.quoj"), fs::perms(mode));
        gauge.points().addPoint(5, 2000000);
        ASSERT_EQ(gauge.save(), 0);
        const auto kept = static_cast<unsigned>(fs::status(folder.file("Oil.quoj")).permissions());
        EXPECT_EQ(kept, mode) << std::oct << kept << " for " << mode;
    }
}

TEST_F(CustomGaugeFile, RemovingTheFile)
{
    const CustomGauge gauge = oilGauge();
    ASSERT_EQ(gauge.save(), 0);
    EXPECT_EQ(gauge.removeFile(), 0);
    EXPECT_FALSE(folder.exists("Oil.quoj"));
    EXPECT_EQ(gauge.removeFile(), QVN_ERR_GAUGE_FILE_NOT_REMOVED);
}

TEST(CustomGauge, AllowedDataTypesFollowTheTypesGroup)
{
    using Types = std::vector<std::int32_t>;
    const Types pressures { 25, 26, 31, 29, 98 };
    const Types temperatures { 32, 37, 99 };
    const Types all { 45, 25, 38, 26, 31, 29, 98, 32, 37, 99 };
    const std::pair<std::int32_t, Types> cases[] = { { 25, pressures }, { 26, pressures }, { 29, pressures },
        { 31, pressures }, { 98, pressures }, { 32, temperatures }, { 37, temperatures }, { 99, temperatures },
        { 45, { 45 } }, { 0, all }, { 38, all }, { 46, all }, { -3, all } };
    for (const auto& [type, allowed] : cases) {
        CustomGauge gauge(type);
        EXPECT_EQ(gauge.dataType(), type);
        EXPECT_EQ(gauge.allowedDataTypes(), allowed) << type;
    }
    CustomGauge gauge;
    EXPECT_EQ(gauge.displayName(), "");
    gauge.setName("Oil 0-100 PSI");
    EXPECT_EQ(gauge.displayName(), "Oil 0-100 PSI");
    EXPECT_EQ(gauge.points().name(), "custom");
}

} // namespace

} // namespace custom_gauge_test_cases
