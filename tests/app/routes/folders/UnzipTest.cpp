/*
 * Builds zip archives on disk, unpacks them into a folder inside a temporary tree and checks both
 * the result and the files left behind. Ordinary archives come from libzip through makeZip, and
 * one with overlapping entries is written byte by byte. Refusals apply to the archive as a whole,
 * so many tests put a harmless entry first and check that not even that one was written. Most
 * calls use unzipWithShell, which gives yes or no; the limits are checked through extractZip,
 * which names the reason.
 */
#include "app/routes/folders/Unzip.h"
#include "app/routes/support/UserFolders.h"
#include "platform/zip/ZipExtract.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <zip.h>

namespace unzip_test_cases {

namespace {

namespace fs = std::filesystem;

// A name ending in a slash makes a folder entry, and its content is then ignored.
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
            // The raw flag makes libzip store the name bytes as they are, so an unusual name
            // reaches the archive unchanged.
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The last argument 0 leaves the buffer with the caller. libzip reads it only when the
            // archive is closed, so the entries have to live until then.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(index, 0) << entry.name;
        // The upper 16 bits of the attributes hold the Unix file mode, which is what marks the
        // entry as a link.
        if (entry.link)
            zip_file_set_external_attributes(
                archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // Nothing is written to the path until the close succeeds.
    ASSERT_EQ(zip_close(archive), 0);
}

std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty text, so comparing with a non-empty text also
    // proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UnzipTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(destination); }
    UserFolders user;
    // The folder lies two levels down, so a name with "../" or "../../" would still land inside
    // the test's own tree, where it can be looked for. It is built from the user member and must
    // be declared after it.
    const fs::path destination = user.root() / "outer" / "target";
    const std::string zipPath = user.path("archive.zip");
};

TEST_F(UnzipTest, EntriesAreUnpackedWithTheirFoldersReplacingOldFiles)
{
    makeZip(zipPath,
        { { "index.html", "<html/>" }, { "css/", "" }, { "css/site.css", "body{}" },
            { "img/logo/small.png", std::string("\x89PNG\0\x01", 6) } });
    // The old text has 33 characters and the new one 7, so writing over it without cutting the
    // file would leave a visible rest. The img/logo entry has no folder entry of its own, so its
    // parents must be made.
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
    // The 4 signature bytes and 18 zeros form a complete end record of 22 bytes. Nothing to unpack
    // counts as a failure, not as an empty success.
    EXPECT_FALSE(unzipWithShell(user.path("empty.zip"), destination.string()));
    makeZip(zipPath, { { "a.txt", "a" } });
    EXPECT_FALSE(unzipWithShell(zipPath, user.path("no-such-folder")));
    EXPECT_TRUE(fs::is_empty(destination));
}

TEST_F(UnzipTest, ArchiveWithAnEntryLeavingTheFolderIsRefusedWhole)
{
    // The path "sub/../../evil.txt" goes into sub, back to target and up to outer, so the position
    // of the dots alone decides nothing. The last entry points to a place inside the folder and is
    // refused as well, because links are not accepted wherever they lead. The backslash and drive
    // forms would be plain names on Linux and are refused all the same.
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
    // The third entry of the archive would be written to outer/evil.txt if the link called
    // evil-link had been made before it.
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
    // The first name steps back out of a folder that is never listed and ends as b.txt directly in
    // the destination. In d..e.txt the dots are just part of the name.
    makeZip(zipPath, { { "a/../b.txt", "b" }, { "./c.txt", "c" }, { "d..e.txt", "d" } });
    EXPECT_TRUE(unzipWithShell(zipPath, destination.string()));
    EXPECT_EQ(readFile(destination / "b.txt"), "b");
    EXPECT_EQ(readFile(destination / "c.txt"), "c");
    EXPECT_EQ(readFile(destination / "d..e.txt"), "d");
}

// An archive whose 200 directory entries all point at the stored bytes of one: 18 KB on disk,
// 200 times its data unpacked.
std::string overlappingArchive(std::size_t entries, const std::string& data)
{
    // Writes the low bytes of a number first, as the zip format wants them: the value 20 in two
    // bytes becomes 0x14, 0x00.
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(value >> (8 * i)));
    };
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        // The usual CRC-32, one bit at a time. Subtracting the low bit from 0 gives a mask of all
        // ones or all zeros, so the constant is applied only when that bit is set. The sum must be
        // right, or the single-entry archive would fail for a wrong reason.
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    const auto size = static_cast<std::uint32_t>(data.size());
    std::string zip;
    // The only local header: the data is stored without compression, so both sizes are equal, and
    // 8 is the length of the name "f000.bin".
    le(zip, 0x04034b50, 4); le(zip, 20, 2); le(zip, 0, 2); le(zip, 0, 2); le(zip, 0, 4);
    le(zip, crc, 4); le(zip, size, 4); le(zip, size, 4); le(zip, 8, 2); le(zip, 0, 2);
    zip += "f000.bin" + data;
    const auto directory = static_cast<std::uint32_t>(zip.size());
    for (std::size_t i = 0; i < entries; ++i) {
        char name[32];
        // Three digits keep the name at the 8 bytes declared in the record as long as there are at
        // most 1000 entries. The final zero of each record is the offset of the local header, so
        // the records share the one at the start.
        std::snprintf(name, sizeof name, "f%03zu.bin", i);
        le(zip, 0x02014b50, 4); le(zip, 20, 2); le(zip, 20, 2); le(zip, 0, 2); le(zip, 0, 2); le(zip, 0, 4);
        le(zip, crc, 4); le(zip, size, 4); le(zip, size, 4); le(zip, 8, 2); le(zip, 0, 2); le(zip, 0, 2);
        le(zip, 0, 2); le(zip, 0, 2); le(zip, 0, 4); le(zip, 0, 4);
        zip += name;
    }
    const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directory;
    // The end record repeats the entry count in two-byte fields and gives the size and start of
    // the directory, by which a reader finds the records.
    le(zip, 0x06054b50, 4); le(zip, 0, 2); le(zip, 0, 2); le(zip, static_cast<std::uint32_t>(entries), 2);
    le(zip, static_cast<std::uint32_t>(entries), 2); le(zip, directorySize, 4); le(zip, directory, 4); le(zip, 0, 2);
    return zip;
}

TEST_F(UnzipTest, EntriesSharingTheirBytesAreRefused)
{
    std::ofstream(zipPath, std::ios::binary) << overlappingArchive(200, std::string(8000, 'z'));
    // The file is 8038 bytes of header and data, 200 records of 54 bytes and a 22-byte end, 18860
    // in total.
    ASSERT_LT(fs::file_size(zipPath), 20000u);
    // Unpacked it would be 1600000 bytes, far below the default limit of 256 MiB, so the size
    // limit does not explain this refusal.
    EXPECT_FALSE(unzipWithShell(zipPath, destination.string()));
    EXPECT_TRUE(fs::is_empty(destination));
    // One entry of the same form is a sound archive.
    std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << overlappingArchive(1, "data");
    EXPECT_TRUE(unzipWithShell(zipPath, destination.string()));
    EXPECT_EQ(readFile(destination / "f000.bin"), "data");
}

TEST_F(UnzipTest, ArchivesBeyondTheLimitsAreRefusedBeforeWriting)
{
    using PlatformLib::ZipExtractResult_e;
    // 300 MiB of zeros pack into a few hundred KB: past the default limit of 256 MiB.
    const std::string zeros(300u << 20, '\0');
    makeZip(zipPath, { { "ok.txt", "fine" }, { "zeros.bin", zeros } });
    EXPECT_LT(fs::file_size(zipPath), 2u << 20);
    // The small entry comes first and fits by itself, yet it must not appear, so the sizes are
    // added up before writing begins.
    EXPECT_EQ(PlatformLib::extractZip(zipPath, destination.string()), ZipExtractResult_e::TooLarge);
    EXPECT_TRUE(fs::is_empty(destination));

    makeZip(zipPath, { { "a.txt", "a" }, { "b.txt", "b" }, { "c.txt", "c" } });
    // The limits are bytes first and entries second. Three entries exceed 2 here, three bytes
    // exceed 2 in the next call, and in the last one both are met exactly, which is allowed.
    EXPECT_EQ(PlatformLib::extractZip(zipPath, destination.string(), { 1024, 2 }), ZipExtractResult_e::TooLarge);
    EXPECT_EQ(PlatformLib::extractZip(zipPath, destination.string(), { 2, 3 }), ZipExtractResult_e::TooLarge);
    EXPECT_EQ(PlatformLib::extractZip(zipPath, destination.string(), { 3, 3 }), ZipExtractResult_e::Unpacked);
}

// A link already inside the destination must not carry a write outside it.
TEST_F(UnzipTest, LinksInTheDestinationAreNotFollowed)
{
    fs::create_directories(user.root() / "outside");
    std::ofstream(user.root() / "outside" / "page.html") << "kept";
    fs::create_directory_symlink(user.root() / "outside", destination / "linked");
    fs::create_symlink(user.root() / "outside" / "page.html", destination / "page.html");
    // The names lead through a linked folder, through it into a folder yet to be made, and onto a
    // link to a file. A plain old file is replaced by unpacking, but a link in its place makes the
    // archive fail.
    for (const char* name : { "linked/evil.txt", "linked/deeper/evil.txt", "page.html" }) {
        makeZip(zipPath, { { "ok.txt", "fine" }, { name, "through the link" } });
        EXPECT_FALSE(unzipWithShell(zipPath, destination.string())) << name;
        EXPECT_FALSE(fs::exists(destination / "ok.txt")) << name;
    }
    EXPECT_EQ(readFile(user.root() / "outside" / "page.html"), "kept");
    EXPECT_FALSE(fs::exists(user.root() / "outside" / "evil.txt"));
    EXPECT_FALSE(fs::exists(user.root() / "outside" / "deeper"));
}

TEST_F(UnzipTest, TheFolderItselfAsAnEntryIsAccepted)
{
    // This name resolves to the destination itself, which already exists and must not be mistaken
    // for a path that leaves it.
    makeZip(zipPath, { { "./", "" }, { "index.html", "<html/>" } });
    EXPECT_TRUE(unzipWithShell(zipPath, destination.string()));
    EXPECT_EQ(readFile(destination / "index.html"), "<html/>");
}

} // namespace

} // namespace unzip_test_cases
