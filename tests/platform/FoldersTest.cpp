/*
 * Checks how the platform folders are resolved from the XDG variables, HOME and the export folder
 * setting. The fixture points the state folder into a scratch tree and clears the export setting
 * before each test. Environment and setting belong to the whole process, so a test that changes
 * another variable has to put it back itself.
 */
#include "platform/folders/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace folders_test_cases {

namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("quor-folders-" + std::to_string(::getpid()));
        fs::remove_all(root);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        // The setting outlives a test, so a folder set by one would otherwise carry over to the
        // next.
        PlatformLib::setExportFolder("");
    }
    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(FoldersTest, ExportFolderLiesUnderTheStateFolderAndItsParentsExist)
{
    const std::string folder = PlatformLib::exportFolder();
    EXPECT_EQ(folder, (root / "state" / "Quorvelin" / "TestLogs").string() + "/");
    // The folder itself is left to the caller's one-level create; its parent must be there.
    EXPECT_TRUE(fs::is_directory(root / "state" / "Quorvelin"));
}

TEST_F(FoldersTest, ExportFolderSettingReplacesTheDefaultAndEndsInASlash)
{
    PlatformLib::setExportFolder((root / "elsewhere").string());
    EXPECT_EQ(PlatformLib::exportFolder(), (root / "elsewhere").string() + "/");
}

TEST_F(FoldersTest, DesktopFollowsTheXdgVariable)
{
    setenv("XDG_DESKTOP_DIR", "/somewhere/Desk", 1);
    EXPECT_EQ(PlatformLib::desktopFolder(), "/somewhere/Desk");
    unsetenv("XDG_DESKTOP_DIR");
}

TEST_F(FoldersTest, RelativeXdgValuesAreIgnored)
{
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv below may invalidate what getenv returned. The pointer itself is
    // later used only to tell an unset HOME from an empty one.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // Each variable is tried twice: a relative value must give the fallback under the HOME set
    // above, an absolute one must be returned as it stands.
    const struct {
        const char* variable;
        std::string (*folder)();
        fs::path fallback;
    } cases[] = {
        { "XDG_DESKTOP_DIR", PlatformLib::desktopFolder, root / "home" / "Desktop" },
        { "XDG_DOCUMENTS_DIR", PlatformLib::documentsFolder, root / "home" / "Documents" },
        { "XDG_DATA_HOME", PlatformLib::dataFolder, root / "home" / ".local" / "share" },
    };
    for (const auto& c : cases) {
        setenv(c.variable, "relative/folder", 1);
        EXPECT_EQ(c.folder(), c.fallback.string()) << c.variable;
        setenv(c.variable, "/absolute/folder", 1);
        EXPECT_EQ(c.folder(), "/absolute/folder") << c.variable;
        unsetenv(c.variable);
    }
    EXPECT_EQ(PlatformLib::configFolder(), (root / "config").string());
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace

} // namespace folders_test_cases
