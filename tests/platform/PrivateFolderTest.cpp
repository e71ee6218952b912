/*
 * Checks that a PrivateFolder makes a fresh folder for its own lifetime and removes it with its
 * contents at the end of its scope, and that a missing parent gives no folder. Each test starts
 * with an empty shared folder, so finding it empty again shows that nothing was left behind.
 */
#include "platform/folders/PrivateFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace private_folder_test_cases {

namespace {

namespace fs = std::filesystem;

class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(shared);
        fs::create_directories(shared);
    }
    void TearDown() override { fs::remove_all(shared); }

    const fs::path shared = fs::temp_directory_path() / ("quor-private-" + std::to_string(::getpid()));
};

// Every folder is new, for this user only, and goes with what it holds; nothing of the shared
// folder around it is touched.
TEST_F(PrivateFolderTest, EachFolderIsNewAndTheUsersOnly)
{
    // Kept outside the block, so that the path can still be checked once both destructors have
    // run.
    std::string first;
    {
        const PlatformLib::PrivateFolder one(shared.string(), "run-");
        const PlatformLib::PrivateFolder two(shared.string() + "/", "run-");
        ASSERT_TRUE(one.made());
        ASSERT_TRUE(two.made());
        EXPECT_NE(one.path(), two.path());
        first = one.path();
        for (const fs::path folder : { one.path(), two.path() }) {
            // path() ends in a slash, so the first parent_path only drops the slash and the second
            // gives the surrounding folder.
            EXPECT_EQ(folder.parent_path().parent_path(), shared);
            EXPECT_EQ(folder.parent_path().filename().string().rfind("run-", 0), 0u);
            // symlink_status does not follow links, so a link to a folder would fail here.
            EXPECT_EQ(fs::symlink_status(folder).type(), fs::file_type::directory);
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        EXPECT_EQ(first.back(), '/');
        // Nested content, so that the removal has to be recursive.
        fs::create_directories(first + "unpacked/Web");
        std::ofstream(first + "unpacked/Web/index.htm") << "page";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_empty(shared));
}

TEST_F(PrivateFolderTest, NoFolderWithoutItsParent)
{
    const PlatformLib::PrivateFolder folder((shared / "missing").string(), "run-");
    EXPECT_FALSE(folder.made());
    EXPECT_EQ(folder.path(), "");
    EXPECT_EQ(PlatformLib::makePrivateFolder((shared / "missing").string(), "run-"), "");
    EXPECT_TRUE(fs::is_empty(shared));
}

} // namespace

} // namespace private_folder_test_cases
