// What a failed start leaves behind: the program log in "Error Log.txt", and a box that says
// where it went or that it could not be written.
#include "app/shell/app/ErrorLog.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace error_log_test_cases {

namespace {

// Checks writeErrorLog and startupFailureText together: the path and error code that the first
// gives are what the second turns into the box's text. The tests cover a log that is written, a
// folder that cannot be written, and a start that failed before there was a logger. The helper
// here reads the log back whole and gives an empty string if the file cannot be opened.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(StartupErrorLog, HoldsTheHeaderAndTheRecordsSoFar)
{
    const auto folder = std::filesystem::temp_directory_path() / ("quor-shell-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto logger = std::make_shared<CommonLib::Logger>(false);
    logger->logf("route handler: %s", "making controllers");
    // Starts away from 0 so that the check below shows the call itself reported success.
    int error = -1;
    const std::string path = writeErrorLog(logger, folder.string(), error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(path, (folder / "Error Log.txt").string());
    const std::string text = readAll(path);
    EXPECT_EQ(text.rfind("Line,Time,Result,Error\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("route handler: making controllers"), std::string::npos) << text;
    EXPECT_NE(startupFailureText("boom", path, 0, folder.string()).find(path), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(StartupErrorLog, AFolderThatCannotBeWrittenIsSaidInTheBox)
{
    auto logger = std::make_shared<CommonLib::Logger>(false);
    int error = 0;
    // An empty path with an error code means the write failed; an empty path with code 0, as in
    // the next test, means there was nothing to write.
    EXPECT_EQ(writeErrorLog(logger, "/proc/no-such-folder/", error), "");
    EXPECT_EQ(error, QVN_ERR_EXPORT_FILE);
    const std::string text = startupFailureText("boom", "", error, "/proc/no-such-folder/");
    EXPECT_EQ(text.rfind("boom", 0), 0u);
    EXPECT_NE(text.find("could not be written"), std::string::npos) << text;
}

TEST(StartupErrorLog, NoLoggerYetWritesNothingAndTheBoxSaysOnlyTheFailure)
{
    int error = -1;
    EXPECT_EQ(writeErrorLog(nullptr, "/tmp/", error), "");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(startupFailureText("boom", "", 0, "/tmp/"), "boom");
}

} // namespace error_log_test_cases
