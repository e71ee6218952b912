#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/settings/SettingsFile.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "support/RepeatedText.h"

#include <boost/property_tree/json_parser.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace settings_file_test_cases {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files kept aside next to the settings file.
std::vector<fs::path> keptAside(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("settings.json.unreadable-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

std::string randomBytes()
{
    std::string bytes;
    unsigned value = 12345;
    for (int i = 0; i < 4096; ++i) {
        value = value * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(value >> 16));
    }
    return bytes;
}

struct UnusableFile {
    const char* what;
    std::string bytes;
};

class SettingsFileTest : public ::testing::TestWithParam<UnusableFile> {
protected:
    UserFolders user;
    const fs::path file = user.path("settings.json");
};

// Whatever the file holds, the values of the user are never lost without a word: the file is
// kept as it was under another name, the program starts from its defaults and says so once.
TEST_P(SettingsFileTest, UnusableFileIsKeptAsideAndToldOnce)
{
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    FileAppSettings settings(file.string());
    EXPECT_EQ(settings.getComPort(), "");
    EXPECT_FALSE(settings.getUnlockAdvanced());

    const auto aside = keptAside(user.root());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contents(aside.front()), GetParam().bytes);
    const std::string problem = settings.takeProblem();
    EXPECT_NE(problem.find(aside.front().string()), std::string::npos) << problem;
    EXPECT_EQ(settings.takeProblem(), "");

    // The values of this run are saved in a new file, beside the one kept.
    ASSERT_EQ(settings.setUnlockAdvanced(true), QVN_SUCCESS);
    boost::property_tree::ptree saved;
    boost::property_tree::read_json(file.string(), saved);
    EXPECT_EQ(saved.get<std::string>("app_settings.unlock_advanced"), "true");
    EXPECT_EQ(keptAside(user.root()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileTest,
    ::testing::Values(UnusableFile { "truncated", R"({"app_settings": {"unlock_advanced": "tr)" },
        UnusableFile { "stray_comma", R"({"app_settings": {"unlock_advanced": "true",}})" },
        UnusableFile { "random_bytes", randomBytes() },
        UnusableFile { "three_million_brackets", std::string(3'000'000, '[') },
        UnusableFile { "nested_past_the_limit", std::string(65, '[') + std::string(65, ']') },
        // Under the size cap, but a node per value would cost seconds and hundreds of megabytes.
        UnusableFile { "more_values_than_any_settings_file",
            R"({"app_settings": {"unlock_advanced": "true")" + repeatedText(R"(,"k":"")", 60000) + "}}" },
        UnusableFile { "over_one_mebibyte",
            R"({"app_settings": {"ebl_logging_path": ")" + std::string(SettingsFile::maxBytes, 'a') + "\"}}" },
        UnusableFile { "an_array", R"([{"app_settings": {}}])" }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SettingsFile, NestingWithinTheLimitAndBracketsInTextsAreRead)
{
    UserFolders user;
    const std::string file = user.path("settings.json");
    std::ofstream(file) << R"({"app_settings": {"ebl_logging_path": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{"},)"
                        << R"("workspace": {"perspective": "layout"}})";
    FileAppSettings settings(file);
    EXPECT_EQ(settings.getLoggingPath(), std::string(70, '[') + "\"{");
    EXPECT_EQ(settings.takeProblem(), "");
    EXPECT_TRUE(keptAside(user.root()).empty());
}

// Files the program reads but whose rewrite, as written whole, grew past what it reads (every
// value indented to its depth, every "/" escaped, every number quoted): after the program's
// first write the file must read back with the user's values, and nothing is set aside.
TEST(SettingsFile, WhatTheProgramWritesAlwaysReadsBack)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string user = R"("app_settings": {"unlock_advanced": "true", "baud_rate": "38400")";
    const Case cases[] = {
        { "values nested sixty deep",
            "{" + user + R"(, "x": )" + std::string(60, '[') + repeatedText("0,", 12000) + "0" + std::string(60, ']')
                + "}}" },
        { "slashes", "{" + user + R"(, "path": ")" + std::string(900000, '/') + "\"}}" },
        { "unknown sections before the user's",
            "{" + repeatedText(R"("other": {"a": ")" + std::string(200, '/') + R"("},)", 3000) + user + "}}" },
        { "many members", "{" + user + repeatedText(R"(,"k/":")" + std::string(100, '/') + "\"", 7000) + "}}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolders folder;
        const fs::path file = folder.path("settings.json");
        ASSERT_LE(c.bytes.size(), SettingsFile::maxBytes);
        std::ofstream(file, std::ios::binary) << c.bytes;
        {
            FileAppSettings settings(file.string());
            EXPECT_EQ(settings.takeProblem(), "");
            EXPECT_TRUE(settings.getUnlockAdvanced());
            ASSERT_EQ(settings.setComPort("/dev/ttyUSB0"), QVN_SUCCESS);
        }
        EXPECT_LE(fs::file_size(file), SettingsFile::maxBytes);
        SettingsFile again(file.string());
        EXPECT_EQ(again.takeProblem(), "");
        EXPECT_EQ(again.get("app_settings.unlock_advanced"), "true");
        EXPECT_EQ(again.get("app_settings.baud_rate"), "38400");
        EXPECT_EQ(again.get("app_settings.com_port"), "/dev/ttyUSB0");
        EXPECT_TRUE(keptAside(folder.root()).empty());
    }
}

// What the program itself puts is held to the same limits: a write whose file would be refused
// on the next start is refused, and the file stays as it was.
TEST(SettingsFile, AWriteThatWouldNotReadBackIsRefused)
{
    UserFolders user;
    const std::string file = user.path("settings.json");
    auto document = SettingsFile::forPath(file);
    ASSERT_EQ(document->put("app_settings.com_port", "/dev/ttyUSB0"), QVN_SUCCESS);
    const std::string before = contents(file);
    EXPECT_EQ(document->put("app_settings.ebl_logging_path", std::string(SettingsFile::maxBytes, 'a')),
        QVN_ERR_SETTINGS_WRITE);
    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(document->get("app_settings.ebl_logging_path"), "");
}

// A pipe, a folder: nothing is opened for reading that could block, nothing is written over.
TEST(SettingsFile, WhatIsNotARegularFileIsLeftAloneAndToldAtOnce)
{
    UserFolders user;
    const std::string pipe = user.path("pipe.json");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = user.path("folder.json");
    fs::create_directories(folder);
    for (const auto& [path, words] : { std::pair { pipe, "not a file" }, std::pair { folder, "a folder" } }) {
        SCOPED_TRACE(path);
        FileAppSettings settings(path);
        EXPECT_EQ(settings.getBaudRate(), "");
        const std::string problem = settings.takeProblem();
        EXPECT_NE(problem.find(words), std::string::npos) << problem;
        EXPECT_EQ(settings.setBaudRate("4800"), QVN_ERR_SETTINGS_WRITE);
        EXPECT_EQ(settings.getBaudRate(), "");
        EXPECT_EQ(settings.takeProblem(), "");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_empty(folder));
}

// "workspace": "x" made every later save of the layout fail.
TEST(SettingsFile, SectionThatIsNotASetOfValuesStartsEmptyAndIsSavedAgain)
{
    UserFolders user;
    const std::string file = user.path("settings.json");
    std::ofstream(file) << R"({"app_settings": {"com_port": "/dev/ttyUSB3"}, "workspace": "x"})";
    auto document = SettingsFile::forPath(file);
    EXPECT_EQ(document->get("workspace.perspective"), "");
    EXPECT_NE(document->takeProblem().find("\"workspace\""), std::string::npos);
    ASSERT_EQ(document->put("workspace.perspective", "panes"), QVN_SUCCESS);
    boost::property_tree::ptree saved;
    boost::property_tree::read_json(file, saved);
    EXPECT_EQ(saved.get<std::string>("workspace.perspective"), "panes");
    EXPECT_EQ(saved.get<std::string>("app_settings.com_port"), "/dev/ttyUSB3");
}

// The file is read once: the user settings and the layout share one document, so a write of
// one keeps the other's values, and reads do not parse the file again.
TEST(SettingsFile, OneDocumentPerFileReadOnce)
{
    UserFolders user;
    const std::string file = user.path("settings.json");
    std::ofstream(file) << R"({"app_settings": {"baud_rate": "38400"}})";
    FileAppSettings settings(file);
    EXPECT_EQ(settings.getBaudRate(), "38400");
    std::ofstream(file) << R"({"app_settings": {"baud_rate": "4800"}})";
    EXPECT_EQ(settings.getBaudRate(), "38400");

    auto layout = SettingsFile::forPath(file);
    ASSERT_EQ(layout->put("workspace.perspective", "panes"), QVN_SUCCESS);
    ASSERT_EQ(settings.setComPort("/dev/ttyUSB0"), QVN_SUCCESS);
    boost::property_tree::ptree saved;
    boost::property_tree::read_json(file, saved);
    EXPECT_EQ(saved.get<std::string>("workspace.perspective"), "panes");
    EXPECT_EQ(saved.get<std::string>("app_settings.baud_rate"), "38400");
    EXPECT_EQ(saved.get<std::string>("app_settings.com_port"), "/dev/ttyUSB0");
}

} // namespace settings_file_test_cases
