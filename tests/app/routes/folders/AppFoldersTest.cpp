/*
 * Checks how the application's folder paths are put together from the user's environment and which
 * names are allowed for an unzip folder. A UserFolders object sets up the environment first, and
 * the folder functions called after it follow the values it holds. The tests go from set variables
 * to empty ones, which fall back to the home folder, and then to relative ones, which are errors.
 * The last tests cover the helpers that finish a path.
 */
#include "app/routes/folders/AppFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "app/routes/support/UserFolders.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace app_folders_test_cases {

namespace {

TEST(AppFoldersTest, FoldersLieUnderTheUsersXdgFoldersAndEndInASlash)
{
    UserFolders user;
    const struct {
        std::string (*folder)();
        std::string expected;
    } cases[] = {
        { getDocumentsFolder, user.path("docs") + "/" },
        { getDesktopFolder, user.path("desk") + "/" },
        { getCommonAppDataFolder, user.path("data") + "/" },
        { getLogsFolder, user.path("docs") + "/Quorvelin Logs/" },
        { getConfigsFolder, user.path("docs") + "/Quorvelin Configs/" },
        { getSharedFolder, user.path("data") + "/Quorvelin/Shared/" },
        { getQuopFolder, user.path("data") + "/Quorvelin/Shared/quop/" },
        { getWebFolder, user.path("data") + "/Quorvelin/Shared/web/" },
        { getCustomGaugesFolder, user.path("data") + "/Quorvelin/Shared/custom/gauges/" },
    };
    // Logs and configs lie below the documents folder, while quop, web and the gauges lie below
    // the shared data folder, so a change to one base moves the folders built on it.
    for (const auto& c : cases)
        EXPECT_EQ(c.folder(), c.expected);
    // The folders are only named, never made.
    EXPECT_FALSE(std::filesystem::exists(user.path("data") + "/Quorvelin"));
}

TEST(AppFoldersTest, WithoutXdgVariablesTheFoldersFollowTheHomeFolder)
{
    UserFolders user;
    // An empty value counts as no value, so the lookup goes on to the home folder instead of
    // building a path from an empty text.
    for (const char* name : { "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR" })
        user.set(name, "");
    EXPECT_EQ(getDocumentsFolder(), user.path("home") + "/Documents/");
    EXPECT_EQ(getDesktopFolder(), user.path("home") + "/Desktop/");
    EXPECT_EQ(getSharedFolder(), user.path("home") + "/.local/share/Quorvelin/Shared/");
}

TEST(AppFoldersTest, AFolderThatCannotBeFoundIsAnErrorNotAPathAtTheRoot)
{
    UserFolders user;
    // No usable home: relative values are no folders.
    user.set("HOME", "not/absolute");
    for (const char* name : { "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR" })
        user.set(name, "relative/too");
    // Logs are built on the documents folder and quop on the data folder, so these two show that a
    // failed lookup also stops the paths derived from it.
    for (auto folder : { getDocumentsFolder, getDesktopFolder, getLogsFolder, getQuopFolder }) {
        try {
            // Reaching the next line means that no exception came, and the path is printed. An
            // exception of another type is not caught here and fails the test too.
            const std::string path = folder();
            ADD_FAILURE() << "gave " << path;
        } catch (const CommonLib::QuorErr& error) {
            EXPECT_EQ(error.code(), QVN_ERR_FOLDER_LOOKUP);
        }
    }
}

TEST(AppFoldersTest, TrailingSeparatorIsAddedOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        { "", "/" },
        { "/tmp", "/tmp/" },
        { "/tmp/", "/tmp/" },
    };
    // The pair is copied on purpose: the function changes its argument in place, and the table is
    // const.
    for (auto [path, expected] : cases) {
        ensureTrailingSeparator(path);
        EXPECT_EQ(path, expected);
    }
    EXPECT_EQ(getTempFolder().back(), '/');
}

TEST(AppFoldersTest, UnzipFolderIsNamedByModelAndName)
{
    // Model 200 has no known name, so the placeholder text becomes the middle part of the folder
    // name.
    EXPECT_EQ(makeUnzipFolderPath("web", 200), getTempFolder() + "unzip_Unknown Model ID_web/");
}

TEST(AppFoldersTest, UnzipFolderNameMustBeAPlainName)
{
    // Each of these would name a folder outside the temporary folder, or the folder itself.
    const std::string names[] = { "", ".", "..", "../etc", "a/b", "/abs", "a\\..\\b", std::string("a\0b", 3) };
    // The last name has an explicit length of 3, so its zero byte is kept. Read as a C string it
    // would end after "a" and look like a plain name.
    for (const std::string& name : names)
        EXPECT_THROW(makeUnzipFolderPath(name, 1), std::invalid_argument) << name;
    // Two dots within a longer name do not lead to a parent folder, so a plain search for ".."
    // would refuse too much.
    EXPECT_NO_THROW(makeUnzipFolderPath("web..v2", 1));
}

} // namespace

} // namespace app_folders_test_cases
