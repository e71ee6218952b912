/*
 * Runs ensureDirectory over a table of folder names in a scratch tree and checks both its result
 * and whether a folder is there afterwards. The tree is rebuilt at the start and removed at the
 * end, so the outcome depends only on what the test put there.
 */
#include "platform/folders/EnsureDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ensure_directory_test_cases {

namespace {

namespace fs = std::filesystem;

TEST(EnsureDirectoryTest, MakesOneMissingLevelOnlyWhenAsked)
{
    // The process id keeps test processes that run at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("quor-ensure-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "present");
    std::ofstream(root / "file") << "x";

    struct Case {
        fs::path folder;
        bool create;
        bool result;
        bool existsAfter;
    };
    // The rows run in order on one tree, so no row may rely on a name that an earlier one creates.
    const Case cases[] = {
        { root / "present", false, true, true },
        { root / "present/", true, true, true },
        { root / "absent", false, false, false },
        { root / "made/", true, true, true },
        { root / "no/parent", true, false, false }, // one level only
        { root / "file", true, false, false }, // a file is no folder
        { "", true, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformLib::ensureDirectory(c.folder.string(), c.create), c.result) << c.folder;
        EXPECT_EQ(fs::is_directory(c.folder), c.existsAfter) << c.folder;
    }
    fs::remove_all(root);
}

} // namespace

} // namespace ensure_directory_test_cases
