/*
 * Tests the settings object against real files: values go in through its setters or as
 * hand-written JSON, and come back through its getters or a separate parse of the file. Each test
 * gets its own folder from the fixture, so no stored value leaks from one test to the next. The
 * settings file is read once per object, on first use rather than at construction, so JSON must be
 * written before the first getter or setter runs. A second object on the same path shows what a
 * later start would see.
 */
#include "app/routes/settings/FileAppSettings.h"
#include "common/errors/QVNErrorCode.h"
#include "app/routes/support/UserFolders.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace file_app_settings_test_cases {

namespace {

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

class FileAppSettingsTest : public ::testing::Test {
protected:
    // The file as the support staff would edit it.
    void storeByHand(const std::string& json) { std::ofstream(file) << json; }
    // Parses the file afresh with Boost instead of asking the settings object, so it proves what
    // is on disk. A missing file, section or name throws, which fails the test rather than
    // yielding an empty text.
    std::string stored(const std::string& name)
    {
        pt::ptree tree;
        pt::read_json(file, tree);
        return tree.get_child("app_settings").get<std::string>(name);
    }

    // The order of these three members matters: the path is built from the folders and the
    // settings from the path, and members are initialised in the order they are declared.
    UserFolders user;
    const std::string file = user.path("settings.json");
    FileAppSettings settings { file };
};

TEST_F(FileAppSettingsTest, FreshSettingsReadEmptyAndFalse)
{
    // The getters in one list must share a signature, since the element type is deduced from all
    // of them. That is why texts and flags have separate loops.
    for (auto get : { &IAppSettings::getLoggingPath, &IAppSettings::getComPort, &IAppSettings::getComPortFriendly,
             &IAppSettings::getBaudRate, &IAppSettings::getAdapter })
        EXPECT_EQ((settings.*get)(), "");
    for (auto get :
        { &IAppSettings::getRestartNetworkService, &IAppSettings::getUnlockAdvanced, &IAppSettings::getFirstRunComplete,
            &IAppSettings::getEnableKTRTBMV1, &IAppSettings::getEnableKTRPZ1, &IAppSettings::getEnableDataView })
        EXPECT_FALSE((settings.*get)());
}

TEST_F(FileAppSettingsTest, TextsAreStoredUnderTheirValueNames)
{
    const struct {
        int (IAppSettings::*set)(const std::string&);
        std::string (IAppSettings::*get)();
        const char* name;
        std::string value;
    } cases[] = {
        { &IAppSettings::setLoggingPath, &IAppSettings::getLoggingPath, "ebl_logging_path",
            "/home/jörg/Logs \"ship\"/" },
        { &IAppSettings::setComPort, &IAppSettings::getComPort, "com_port", "/dev/ttyUSB0" },
        { &IAppSettings::setComPortFriendly, &IAppSettings::getComPortFriendly, "com_port_friendly",
            "FTDI FT232R (/dev/ttyUSB0)" },
        { &IAppSettings::setBaudRate, &IAppSettings::getBaudRate, "baud_rate", "38400" },
        { &IAppSettings::setAdapter, &IAppSettings::getAdapter, "adapter", "2" },
    };
    // All values are written before any is checked, so a setter that dropped or overwrote an
    // earlier value would show up in the loops below.
    for (const auto& c : cases)
        ASSERT_EQ((settings.*c.set)(c.value), QVN_SUCCESS) << c.name;
    // Every value survives the later writes, and a new reader sees them.
    FileAppSettings again(file);
    for (const auto& c : cases) {
        EXPECT_EQ((again.*c.get)(), c.value) << c.name;
        EXPECT_EQ(stored(c.name), c.value) << c.name;
    }
}

TEST_F(FileAppSettingsTest, FlagsAreStoredAsTrueOrFalse)
{
    const struct {
        int (IAppSettings::*set)(bool);
        bool (IAppSettings::*get)();
        const char* name;
    } cases[] = {
        { &IAppSettings::setRestartNetworkService, &IAppSettings::getRestartNetworkService, "restart_network_service" },
        { &IAppSettings::setUnlockAdvanced, &IAppSettings::getUnlockAdvanced, "unlock_advanced" },
        { &IAppSettings::setFirstRunComplete, &IAppSettings::getFirstRunComplete, "first_run_complete" },
    };
    // True comes first because an unset flag already reads false; the later false then proves that
    // a stored true can be turned off again.
    for (const auto& c : cases) {
        ASSERT_EQ((settings.*c.set)(true), QVN_SUCCESS);
        EXPECT_TRUE((settings.*c.get)()) << c.name;
        EXPECT_EQ(stored(c.name), "true");
        ASSERT_EQ((settings.*c.set)(false), QVN_SUCCESS);
        EXPECT_FALSE((settings.*c.get)()) << c.name;
        EXPECT_EQ(stored(c.name), "false");
    }
}

TEST_F(FileAppSettingsTest, OnlyTheExactTextTrueTurnsAFlagOn)
{
    // The file is read once per start: each text in a file of its own.
    int n = 0;
    for (const char* text : { "TRUE", "True", "1", "yes", " true" }) {
        const std::string path = user.path("flag" + std::to_string(++n) + ".json");
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the settings open it.
        std::ofstream(path) << std::string(R"({"app_settings": {"unlock_advanced": ")") + text + R"("}})";
        EXPECT_FALSE(FileAppSettings(path).getUnlockAdvanced()) << text;
    }
}

TEST_F(FileAppSettingsTest, LogSessionBudgetIsAWholeNumberOfMebibytesOrTheDefault)
{
    EXPECT_EQ(settings.getLogSessionBudgetMiB(), IAppSettings::kDefaultLogSessionBudgetMiB);
    ASSERT_EQ(settings.setLogSessionBudgetMiB(512), QVN_SUCCESS);
    EXPECT_EQ(stored("log_session_budget_mib"), "512");
    // A new object has to take the number from the file, not from the memory of the one that set
    // it.
    EXPECT_EQ(FileAppSettings(file).getLogSessionBudgetMiB(), 512u);

    // Hand-edited texts: no limit only when it says 0; anything else unreadable keeps a limit.
    const std::pair<const char*, std::uint64_t> cases[] = { { "0", 0 }, { "20", 20 }, { "-1", 4096 },
        { " 20", 4096 }, { "20MB", 4096 }, { "", 4096 }, { "99999999999999999999", 4096 } };
    int n = 0;
    // "20" gives 20, while "20MB" is refused whole instead of being cut to 20. The twenty nines
    // exceed the largest 64-bit value, 18446744073709551615, so they give the default of 4096
    // rather than a wrapped number.
    for (const auto& [text, expected] : cases) {
        const std::string path = user.path("budget" + std::to_string(++n) + ".json");
        std::ofstream(path) << std::string(R"({"app_settings": {"log_session_budget_mib": ")") + text + R"("}})";
        EXPECT_EQ(FileAppSettings(path).getLogSessionBudgetMiB(), expected) << text;
    }
}

TEST_F(FileAppSettingsTest, SwitchesAreReadFromAHandEditedFile)
{
    // The fixture has already built the settings object, but nothing has been read through it yet,
    // so this text is what it loads.
    storeByHand(R"({"app_settings": {"enable_KTR-1-TBMV1": "true", "enable_KTR-1-PZ1": "false",
        "enable_data_view": "true", "baud_rate": "9600"}})");
    EXPECT_TRUE(settings.getEnableKTRTBMV1());
    EXPECT_FALSE(settings.getEnableKTRPZ1());
    EXPECT_TRUE(settings.getEnableDataView());
    // The default stays the default whatever is stored.
    EXPECT_EQ(settings.getDefaultBaudRate(), "115200");
    // A write keeps the values it does not touch.
    ASSERT_EQ(settings.setComPort("/dev/ttyACM0"), QVN_SUCCESS);
    EXPECT_TRUE(settings.getEnableKTRTBMV1());
    EXPECT_EQ(settings.getBaudRate(), "9600");
}

TEST_F(FileAppSettingsTest, DamagedFileReadsEmptyAndIsReplacedByTheNextWrite)
{
    // The text stops inside a string, so the parse fails as a whole and not even the partial port
    // is returned.
    storeByHand(R"({"app_settings": {"com_port": "/dev/tty)");
    EXPECT_EQ(settings.getComPort(), "");
    ASSERT_EQ(settings.setBaudRate("57600"), QVN_SUCCESS);
    EXPECT_EQ(settings.getBaudRate(), "57600");
}

TEST_F(FileAppSettingsTest, WritesLeaveNoTemporaryFileBehind)
{
    // The first write creates the file and the second replaces an existing one, so both paths are
    // covered.
    ASSERT_EQ(settings.setAdapter("1"), QVN_SUCCESS);
    ASSERT_EQ(settings.setAdapter("3"), QVN_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(user.root()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "settings.json" });
}

TEST_F(FileAppSettingsTest, FailedWriteIsReportedAndChangesNothing)
{
    // A regular file used as a parent folder makes the write fail whatever rights the test runs
    // with, which removing permissions would not do for root.
    std::ofstream(user.path("blocker")) << "a file where a folder should be";
    FileAppSettings unwritable(user.path("blocker/settings.json"));
    EXPECT_EQ(unwritable.setComPort("/dev/ttyUSB1"), QVN_ERR_SETTINGS_WRITE);
    EXPECT_EQ(unwritable.setUnlockAdvanced(true), QVN_ERR_SETTINGS_WRITE);
    // The refused value must not linger in memory either, or the program would show a setting that
    // was never saved.
    EXPECT_EQ(unwritable.getComPort(), "");

    // A folder in place of the file: the rename cannot replace it.
    fs::create_directories(user.path("dir.json"));
    FileAppSettings blocked(user.path("dir.json"));
    EXPECT_EQ(blocked.setBaudRate("4800"), QVN_ERR_SETTINGS_WRITE);
    EXPECT_TRUE(fs::is_directory(user.path("dir.json")));
    EXPECT_TRUE(fs::is_empty(user.path("dir.json")));
}

TEST_F(FileAppSettingsTest, DefaultFileLivesInTheUsersConfigurationFolder)
{
    EXPECT_EQ(FileAppSettings::defaultFilePath(), user.path("config") + "/Quorvelin/settings.json");
    FileAppSettings defaults;
    // The write is what creates the file at the default path; the check after it shows that an
    // object built without a path uses that location.
    ASSERT_EQ(defaults.setFirstRunComplete(true), QVN_SUCCESS);
    EXPECT_TRUE(fs::exists(user.path("config/Quorvelin/settings.json")));
    EXPECT_EQ(defaults.getDefaultLoggingPath(), user.path("docs") + "/Quorvelin Logs/");
}

TEST_F(FileAppSettingsTest, VersionTextsAreReadFromTheFiles)
{
    const std::string version = settings.getProgramVersion();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
    std::error_code error;
    // This link leads to the running test binary, whose embedded version must match the program's
    // own. With the error code passed in, a failed lookup gives an empty path instead of throwing.
    const std::string program = fs::read_symlink("/proc/self/exe", error).string();
    EXPECT_EQ(settings.getFileVersion(program), version);
    // An existing file without a version and a missing file both give an empty text, so callers
    // cannot tell the two apart.
    storeByHand("{}");
    EXPECT_EQ(settings.getFileVersion(file), "");
    EXPECT_EQ(settings.getFileVersion(user.path("missing")), "");
}

} // namespace

} // namespace file_app_settings_test_cases
