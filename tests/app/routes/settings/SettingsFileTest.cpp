#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/settings/SettingsFile.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonShape.h"
#include "support/RepeatedText.h"

#include <boost/property_tree/json_parser.hpp>
#include <cstdio>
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

// The files next to the settings file whose names start with prefix.
std::vector<fs::path> besideSettings(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

// The files kept aside in place of the settings file.
std::vector<fs::path> keptAside(const fs::path& folder)
{
    return besideSettings(folder, "settings.json.unreadable-");
}

// The copies of a file read in part, kept before the first rewrite.
std::vector<fs::path> originalCopies(const fs::path& folder)
{
    return besideSettings(folder, "settings.json.original-");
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
    ASSERT_EQ(settings.setComPort("/dev/ttyUSB0"), QVN_SUCCESS);
    EXPECT_TRUE(keptAside(user.root()).empty());
    EXPECT_TRUE(originalCopies(user.root()).empty()) << "nothing was left out";
}

// Files the program reads but keeps only in part: what its settings cannot be (values nested
// too deep, texts or members past its budget, another program's sections), and files whose
// rewrite, as written whole, grew past what it reads (every value indented to its depth, every
// "/" escaped, every number quoted). Before the first write leaves anything out, the file as it
// was is copied aside and the user told where; the file written then reads back with the
// user's values, and the next start leaves nothing out.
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
        { "a section that is not a set of values", "{" + user + R"(}, "workspace": "x"})" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolders folder;
        const fs::path file = folder.path("settings.json");
        ASSERT_LE(c.bytes.size(), SettingsFile::maxBytes);
        std::ofstream(file, std::ios::binary) << c.bytes;
        {
            FileAppSettings settings(file.string());
            const std::string problem = settings.takeProblem();
            const auto copies = originalCopies(folder.root());
            ASSERT_EQ(copies.size(), 1u) << problem;
            EXPECT_EQ(contents(copies.front()), c.bytes);
            EXPECT_EQ(fs::status(copies.front()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_NE(problem.find("kept as " + copies.front().string()), std::string::npos) << problem;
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
        EXPECT_EQ(originalCopies(folder.root()).size(), 1u);
    }
}

// The values the program reads, it keeps, however many they are: a later save leaves none of
// them out, the file written reads back whole, and at the bound a value the program adds is
// refused rather than another left out.
TEST(SettingsFile, EveryValueOfAFileReadIsKept)
{
    const std::string user = R"("app_settings": {"unlock_advanced": "true", "baud_rate": "38400")";
    const auto valuesOf = [](const std::string& text) {
        CommonLib::JsonLimits_s limits;
        limits.maxDepth = SettingsFile::maxNesting;
        CommonLib::JsonShape_s shape;
        CommonLib::measureJson(text, limits, &shape);
        return shape.values;
    };
    // A list of empty texts between head and tail, as long as the bound of values allows.
    const auto filled = [&](const std::string& head, const std::string& tail) {
        const std::size_t room = SettingsFile::maxValues - valuesOf(head + tail);
        return head + repeatedText(R"("",)", room - 1) + R"("")" + tail;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool atTheBound;
    };
    const Case cases[] = {
        { "list views of 5000 values",
            "{" + user + R"(}, "list_views": {"k":"")" + repeatedText(R"(,"k":"")", 4999) + "}}", false },
        { "values at the bound", filled("{" + user + R"(}, "list_views": {"k": [)", "]}}"), true },
        // Each value indented as deep as the program keeps them, with as much text as it keeps,
        // every byte of it escaped when written: the largest rewrite of a file read whole.
        { "values at the bound as deep as kept with the text kept",
            filled("{" + user + R"(}, "list_views": {"a": {"b": {"c": {"d": [)"
                    + repeatedText("\"" + std::string(998, '/') + "\",", 256),
                "]}}}}}"),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolders folder;
        const fs::path file = folder.path("settings.json");
        ASSERT_EQ(valuesOf(c.bytes) == SettingsFile::maxValues, c.atTheBound);
        std::ofstream(file, std::ios::binary) << c.bytes;
        {
            FileAppSettings settings(file.string());
            EXPECT_EQ(settings.takeProblem(), "");
            ASSERT_EQ(settings.setBaudRate("4800"), QVN_SUCCESS);
            const std::string written = contents(file);
            EXPECT_EQ(settings.setComPort("/dev/ttyUSB0"), c.atTheBound ? QVN_ERR_SETTINGS_WRITE : QVN_SUCCESS);
            if (c.atTheBound) {
                EXPECT_TRUE(contents(file) == written) << "the refused write changed the file";
            }
        }
        EXPECT_LE(fs::file_size(file), SettingsFile::maxBytes);
        EXPECT_EQ(valuesOf(contents(file)), valuesOf(c.bytes) + (c.atTheBound ? 0 : 2));
        SettingsFile again(file.string());
        EXPECT_EQ(again.takeProblem(), "");
        EXPECT_EQ(again.get("app_settings.baud_rate"), "4800");
        EXPECT_TRUE(keptAside(folder.root()).empty());
        EXPECT_TRUE(originalCopies(folder.root()).empty());
    }
}

// Without a copy of what would be left out (here its name is too long for the file system),
// the file is not written over: the program runs on what it read and says so.
TEST(SettingsFile, AFileReadInPartThatCannotBeCopiedIsLeftAsItIs)
{
    UserFolders user;
    const std::string file = user.path(std::string(240, 's') + ".json");
    const std::string bytes = R"({"app_settings": {"baud_rate": "38400"}, "other_program": {"x": "1"}})";
    std::ofstream(file, std::ios::binary) << bytes;
    FileAppSettings settings(file);
    EXPECT_EQ(settings.getBaudRate(), "38400");
    const std::string problem = settings.takeProblem();
    EXPECT_NE(problem.find("cannot be copied aside"), std::string::npos) << problem;
    EXPECT_EQ(settings.setComPort("/dev/ttyUSB0"), QVN_ERR_SETTINGS_WRITE);
    EXPECT_EQ(contents(file), bytes);
    EXPECT_EQ(settings.takeProblem(), "");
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
    EXPECT_EQ(document->writeFailure(), "the settings would be more than a settings file may hold");
}

// A write the system refuses says what the system said; the next write that succeeds says nothing.
TEST(SettingsFile, AWriteTheSystemRefusesTellsWhatItSaid)
{
    UserFolders user;
    const std::string folder = user.path("plain");
    std::ofstream(folder) << "a file where the settings' folder would be";
    auto document = SettingsFile::forPath(folder + "/settings.json");
    EXPECT_EQ(document->put("workspace.perspective", "layout"), QVN_ERR_SETTINGS_WRITE);
    EXPECT_EQ(document->writeFailure(), "Not a directory");
    fs::remove(folder);
    EXPECT_EQ(document->put("workspace.perspective", "layout"), QVN_SUCCESS);
    EXPECT_EQ(document->writeFailure(), "");
}

// A rewrite writes a file of its own beside the settings, under a name nobody knew beforehand,
// and never opens one that is there: a hard or symbolic link to another of the user's files,
// waiting at the name such a rewrite once took (the settings' name, the process id, ".tmp"),
// is not written through, and the rewrite still works.
TEST(SettingsFile, ALinkWaitingBesideTheFileIsNotWrittenThrough)
{
    for (const bool hard : { true, false }) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        UserFolders user;
        const fs::path file = user.path("settings.json");
        const fs::path other = user.path("notes.txt");
        std::ofstream(other) << "the user's notes";
        const fs::path planted = file.string() + "." + std::to_string(::getpid()) + ".tmp";
        if (hard)
            fs::create_hard_link(other, planted);
        else
            fs::create_symlink(other, planted);

        auto document = SettingsFile::forPath(file.string());
        ASSERT_EQ(document->put("app_settings.com_port", "/dev/ttyUSB0"), QVN_SUCCESS);
        ASSERT_EQ(document->put("app_settings.baud_rate", "4800"), QVN_SUCCESS);
        EXPECT_EQ(contents(other), "the user's notes");
        EXPECT_EQ(fs::is_symlink(planted), !hard);
        SettingsFile again(file.string());
        EXPECT_EQ(again.get("app_settings.com_port"), "/dev/ttyUSB0");
        EXPECT_EQ(again.get("app_settings.baud_rate"), "4800");
        EXPECT_EQ(besideSettings(user.root(), "settings.json."), std::vector<fs::path> { planted })
            << "a file written for a rewrite was left behind";
    }
}

// The permission bits of the file at path, as ls shows them in octal.
std::string modeOf(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

// A rewrite keeps the mode the user gave the file, at each write; a file the program makes is
// its owner's alone, whatever the umask would have given it.
TEST(SettingsFile, ARewriteKeepsTheFilesMode)
{
    for (const char* mode : { "0644", "0640", "0664", "0600", "0400" }) {
        SCOPED_TRACE(mode);
        UserFolders user;
        const fs::path file = user.path("settings.json");
        std::ofstream(file) << R"({"app_settings": {"baud_rate": "38400"}})";
        fs::permissions(file, fs::perms(std::stoul(mode, nullptr, 8)));
        auto document = SettingsFile::forPath(file.string());
        ASSERT_EQ(document->put("app_settings.com_port", "/dev/ttyUSB0"), QVN_SUCCESS);
        EXPECT_EQ(modeOf(file), mode);
        ASSERT_EQ(document->put("app_settings.baud_rate", "4800"), QVN_SUCCESS);
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(SettingsFile(file.string()).get("app_settings.baud_rate"), "4800");
    }
    UserFolders user;
    const fs::path file = user.path("settings.json");
    const mode_t umask = ::umask(0);
    const int put = SettingsFile::forPath(file.string())->put("app_settings.com_port", "/dev/ttyUSB0");
    ::umask(umask);
    ASSERT_EQ(put, QVN_SUCCESS);
    EXPECT_EQ(modeOf(file), "0600");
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
