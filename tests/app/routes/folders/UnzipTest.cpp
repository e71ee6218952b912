#include "app/routes/folders/Unzip.h"
#include "app/routes/support/UserFolders.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <zip.h>

namespace unzip_test_cases {

namespace {

namespace fs = std::filesystem;

struct ZipEntry {
    std::string name;
    std::string content;
    bool link = false; // a symbolic link whose target is content
};

// Writes an archive with the entries as given: libzip stores any name, including the hostile
// ones an attacker would craft.
void makeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(index, 0) << entry.name;
        if (entry.link)
            zip_file_set_external_attributes(
                archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UnzipTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(destination); }
    UserFolders user;
    const fs::path destination = user.root() / "outer" / "target";
    const std::string zipPath = user.path("archive.zip");
};

TEST_F(UnzipTest, EntriesAreUnpackedWithTheirFoldersReplacingOldFiles)
{
    makeZip(zipPath,
        { { "index.html", "<html/>" }, { "css/", "" }, { "css/site.css", "body{}" },
            { "img/logo/small.png", std::string("\x89PNG\0\x01", 6) } });
    std::ofstream(destination / "index.html") << "old page, longer than the new one";
    EXPECT_TRUE(unzipWithShell(zipPath, destination.string()));
    EXPECT_EQ(readFile(destination / "index.html"), "<html/>");
    EXPECT_EQ(readFile(destination / "css/site.css"), "body{}");
    EXPECT_EQ(readFile(destination / "img/logo/small.png"), std::string("\x89PNG\0\x01", 6));
}

TEST_F(UnzipTest, NoArchiveNoFolderOrNoEntriesIsFailure)
{
    EXPECT_FALSE(unzipWithShell(user.path("missing.zip"), destination.string()));
    std::ofstream(user.path("text.zip")) << "not an archive";
    EXPECT_FALSE(unzipWithShell(user.path("text.zip"), destination.string()));
    // The end record alone: an archive without entries.
    std::ofstream(user.path("empty.zip"), std::ios::binary) << std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_FALSE(unzipWithShell(user.path("empty.zip"), destination.string()));
    makeZip(zipPath, { { "a.txt", "a" } });
    EXPECT_FALSE(unzipWithShell(zipPath, user.path("no-such-folder")));
    EXPECT_TRUE(fs::is_empty(destination));
}

TEST_F(UnzipTest, ArchiveWithAnEntryLeavingTheFolderIsRefusedWhole)
{
    const ZipEntry hostile[] = {
        { "../evil.txt", "escaped" },
        { "sub/../../evil.txt", "escaped" },
        { "sub/../sub/../../evil.txt", "escaped" },
        { user.path("outer/evil.txt"), "absolute" },
        { "..\\evil.txt", "backslash" },
        { "C:/evil.txt", "drive" },
        { "evil-link", user.path("outer"), true },
        { "inner-link", "sub", true },
    };
    for (const ZipEntry& entry : hostile) {
        // A harmless entry first: nothing at all may be written.
        makeZip(zipPath, { { "ok.txt", "fine" }, entry, { "evil-link/evil.txt", "through the link" } });
        EXPECT_FALSE(unzipWithShell(zipPath, destination.string())) << entry.name;
        EXPECT_TRUE(fs::is_empty(destination)) << entry.name;
        EXPECT_FALSE(fs::exists(user.path("outer/evil.txt"))) << entry.name;
        EXPECT_FALSE(fs::exists(user.root() / "evil.txt")) << entry.name;
    }
}

TEST_F(UnzipTest, NamesThatStayInsideAreUnpacked)
{
    makeZip(zipPath, { { "a/../b.txt", "b" }, { "./c.txt", "c" }, { "d..e.txt", "d" } });
    EXPECT_TRUE(unzipWithShell(zipPath, destination.string()));
    EXPECT_EQ(readFile(destination / "b.txt"), "b");
    EXPECT_EQ(readFile(destination / "c.txt"), "c");
    EXPECT_EQ(readFile(destination / "d..e.txt"), "d");
}

} // namespace

} // namespace unzip_test_cases
