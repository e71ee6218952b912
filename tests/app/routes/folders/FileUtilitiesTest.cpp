/*
 * Checks the file helpers against real files below a temporary user folder. They report their
 * outcome as a status code, and the tests look at the disk or the output text as well to see that
 * the code tells the truth. Making a folder that exists and removing a tree that does not are both
 * successes, so callers can repeat them. The last test joins these helpers with the folder lookup
 * by placing an info file where the reader expects it.
 */
#include "app/routes/folders/FileUtilities.h"
#include "common/errors/QVNErrorCode.h"
#include "app/routes/support/UserFolders.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace file_utilities_test_cases {

namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary and is closed at the end of this statement, so the bytes are on
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileUtilitiesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files made by one test are not seen by the
    // next.
    UserFolders user;
};

TEST_F(FileUtilitiesTest, DirectoryTreeIsMadeAndAnExistingOneIsSuccess)
{
    const std::string tree = user.path("a/b/c");
    EXPECT_EQ(createDirectoryTree(tree), QVN_SUCCESS);
    EXPECT_TRUE(fs::is_directory(tree));
    EXPECT_EQ(createDirectoryTree(tree), QVN_SUCCESS);
    // Backslashes separate folders as slashes do.
    EXPECT_EQ(createDirectoryTree(user.path("x") + "\\y\\z"), QVN_SUCCESS);
    // On Linux a backslash is an ordinary character in a file name. Without the conversion a
    // single folder called "x\y\z" would appear and this check would fail.
    EXPECT_TRUE(fs::is_directory(user.path("x/y/z")));
}

TEST_F(FileUtilitiesTest, OneDirectoryIsMadeAndAnExistingOneIsSuccess)
{
    const std::string folder = user.path("one");
    EXPECT_EQ(createDirectory(folder), QVN_SUCCESS);
    EXPECT_EQ(createDirectory(folder), QVN_SUCCESS);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FileUtilitiesTest, DirectoryInTheWayOfAFileOrWithoutParentIsNotMade)
{
    writeFile(user.path("file"), "x");
    // In order: a file already has the name, the parent is a file, the parent is missing, and the
    // path is empty. The missing parent is left out of the tree checks below because
    // createDirectoryTree makes parents itself.
    const std::string cases[] = { user.path("file"), user.path("file/below"), user.path("missing/child"), "" };
    for (const std::string& path : cases)
        EXPECT_EQ(createDirectory(path), QVN_ERR_FOLDER_NOT_CREATED) << path;
    EXPECT_EQ(createDirectoryTree(user.path("file")), QVN_ERR_FOLDER_NOT_CREATED);
    EXPECT_EQ(createDirectoryTree(user.path("file/below")), QVN_ERR_FOLDER_NOT_CREATED);
}

TEST_F(FileUtilitiesTest, RenameMovesAFileOrReportsFailure)
{
    writeFile(user.path("from"), "data");
    EXPECT_EQ(renameFile(user.path("from"), user.path("to")), QVN_SUCCESS);
    EXPECT_TRUE(fs::exists(user.path("to")));
    // The first rename took the source away, so the same source cannot be moved again.
    EXPECT_EQ(renameFile(user.path("from"), user.path("again")), QVN_ERR_RENAME_FAILED);
}

TEST_F(FileUtilitiesTest, RemoveTreeTakesEverythingAndAMissingPathIsSuccess)
{
    ASSERT_EQ(createDirectoryTree(user.path("tree/sub")), QVN_SUCCESS);
    writeFile(user.path("tree/sub/file"), "x");
    EXPECT_EQ(removeTree(user.path("tree")), QVN_SUCCESS);
    EXPECT_FALSE(fs::exists(user.path("tree")));
    EXPECT_EQ(removeTree(user.path("tree")), QVN_SUCCESS);
}

TEST_F(FileUtilitiesTest, WholeFileIsReadByteForByte)
{
    // The length is given because the text holds a zero byte: 5 + 1 + 6 + 2 + 1 = 15 bytes. The
    // line end and the 0xFF would reveal a text conversion.
    const std::string bytes("first\0second\r\n\xff", 15);
    writeFile(user.path("bin"), bytes);
    writeFile(user.path("empty"), "");
    std::string content = "old";
    EXPECT_EQ(readWholeFile(user.path("bin"), content), QVN_SUCCESS);
    EXPECT_EQ(content, bytes);
    // The output still holds the bytes of the first file here, so an empty file must clear it and
    // not merely add nothing.
    EXPECT_EQ(readWholeFile(user.path("empty"), content), QVN_SUCCESS);
    EXPECT_EQ(content, "");
}

TEST_F(FileUtilitiesTest, WholeFileThatCannotBeReadLeavesTheContent)
{
    ASSERT_EQ(createDirectory(user.path("folder")), QVN_SUCCESS);
    // On Linux a folder can often be opened like a file and fails only when it is read. Both cases
    // must give the same code and leave the caller's text alone.
    for (const std::string& path : { user.path("missing"), user.path("folder") }) {
        std::string content = "kept";
        EXPECT_EQ(readWholeFile(path, content), QVN_ERR_FILE_CANNOT_OPEN) << path;
        EXPECT_EQ(content, "kept");
    }
}

TEST_F(FileUtilitiesTest, FileSizeIsSixtyFourBitAndTheFileIsLeftAtItsStart)
{
    EXPECT_EQ(getFileSize(nullptr), 0u);
    // A sparse file beyond 4 GB costs no disk space.
    const std::uint64_t large = (std::uint64_t(5) << 30) + 3;
    {
        std::FILE* file = std::fopen(user.path("large").c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        // The size is 5368709123 bytes. Cut to 32 bits it would read as 1073741827, so the
        // comparison below tells a narrow result from a full one.
        ASSERT_EQ(::ftruncate(::fileno(file), static_cast<off_t>(large)), 0);
        std::fclose(file);
    }
    std::FILE* file = std::fopen(user.path("large").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(getFileSize(file), large);
    // A caller can read the file from its beginning right after asking for the size, without a
    // seek of its own.
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

TEST_F(FileUtilitiesTest, InfoFileIsNamedAfterTheProgramAndReadFromTheQuopFolder)
{
    // The name follows the running program, so renaming the test executable changes the expected
    // value here and the file written below.
    EXPECT_EQ(getToolkitInfoFileName(), "app_routes_tests.txt");
    // The file does not exist yet, and that gives an empty text instead of an error.
    EXPECT_EQ(readToolkitInfoFile(), "");
    const std::string quop = user.path("data/Quorvelin/Shared/quop");
    ASSERT_EQ(createDirectoryTree(quop), QVN_SUCCESS);
    writeFile(quop + "/app_routes_tests.txt", "Toolkit 1.2\nbuilt today\n");
    EXPECT_EQ(readToolkitInfoFile(), "Toolkit 1.2\nbuilt today\n");
}

} // namespace

} // namespace file_utilities_test_cases
