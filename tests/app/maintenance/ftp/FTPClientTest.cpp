/*
 * Drives the FTP client against a loopback server that serves a scratch folder, and compares the
 * client's return codes with what is really on disk on both sides. Tests that need device files
 * write them first, then call start, with options where the server has to behave oddly, and then
 * use the logged-in client. The first two tests do without start, as they cover a client that has
 * no session.
 */
#include "app/maintenance/ftp/FTPClient.h"
#include "app/maintenance/support/LocalPeer.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

namespace ftp_client_test_cases {

namespace fs = std::filesystem;
using BLLayerLib::FTPClient;

// A device's file tree served on loopback, and a client logged in to it.
class FTPClientTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& options = {})
    {
        // A port of 0 means there is no server to talk to, so it is checked before the client
        // connects.
        peer = std::make_unique<LocalPeer>(ftpDevicePeer(device.path(), options));
        ASSERT_NE(peer->port(), 0);
        ASSERT_EQ(ftp.connect("127.0.0.1", "", "", "toolkit_ftp", 10000, peer->port()), 0);
    }
    // Looks at the served folder directly, not through the client, so a wrong answer from the
    // client cannot hide what happened on the device.
    bool onDevice(const std::string& relative) const { return fs::exists(device.file(relative)); }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // folders last, so the server never outlives the folder it serves. Keep this order when adding
    // members.
    ScratchFolder device;
    ScratchFolder local;
    std::unique_ptr<LocalPeer> peer;
    FTPClient ftp;
};

TEST_F(FTPClientTest, EveryOperationWithoutSessionIsRefusedAtOnce)
{
    std::set<std::string> dirs, files;
    // Each call is wrapped with its name so that one loop can check them all and a failure says
    // which operation it was.
    const std::vector<std::pair<const char*, std::function<int()>>> operations = {
        { "getFile", [&] { return ftp.getFile("/a", local.file("a"), true); } },
        { "putFile", [&] { return ftp.putFile(local.file("a"), "/a"); } },
        { "removeFile", [&] { return ftp.removeFile("/a"); } },
        { "createDirectory", [&] { return ftp.createDirectory("/a"); } },
        { "rename", [&] { return ftp.rename("/a", "/b"); } },
        { "removeDirectory", [&] { return ftp.removeDirectory("/a"); } },
        { "listTree", [&] { return ftp.listTree("/", dirs, files); } },
    };
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(operation(), QVN_ERR_FTP_NOT_CONNECTED) << name;
    EXPECT_FALSE(ftp.isConnected());
}

TEST_F(FTPClientTest, ConnectToNoServerFails)
{
    std::uint16_t gone = 0;
    {
        // The inner block ends the server's life while its port number is kept, which gives a port
        // that was just in use and now has no listener.
        LocalPeer stopped = ftpDevicePeer(device.path());
        gone = stopped.port();
    }
    ASSERT_NE(gone, 0);
    EXPECT_EQ(ftp.connect("127.0.0.1", "", "", "toolkit_ftp", 2000, gone), QVN_ERR_FTP_CONNECT);
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_EQ(ftp.connect("not an address/", "", "", "toolkit_ftp", 2000, gone), QVN_ERR_FTP_CONNECT);
}

TEST_F(FTPClientTest, FilesAndFoldersTravelBothWaysUnchanged)
{
    start();
    // The length is given because the text holds a zero byte: without it the string would end
    // after the 10 characters before the zero. The line end and the 0xFF byte would show up a
    // transfer that converts text.
    const std::string bytes("line\r\nwith\0zero\xff", 16);
    const std::string source = local.write("out.bin", bytes);

    EXPECT_EQ(ftp.createDirectory("/cfg"), 0);
    EXPECT_EQ(ftp.putFile(source, "/cfg/a b.bin"), 0);
    EXPECT_EQ(readText(device.file("cfg/a b.bin")), bytes);
    EXPECT_EQ(ftp.rename("/cfg/a b.bin", "/cfg/moved.bin"), 0);
    EXPECT_EQ(ftp.getFile("/cfg/moved.bin", local.file("back.bin"), false), 0);
    EXPECT_EQ(readText(local.file("back.bin")), bytes);
    EXPECT_EQ(ftp.removeFile("/cfg/moved.bin"), 0);
    EXPECT_FALSE(onDevice("cfg/moved.bin"));

    // The folder is still there from the first call, so making it again has to fail. The calls
    // below fail for a missing local source, a file already removed and a rename of nothing, which
    // shares its code with a failed removal.
    EXPECT_EQ(ftp.createDirectory("/cfg"), QVN_ERR_FTP_CREATE_DIRECTORY);
    EXPECT_EQ(ftp.putFile(local.file("missing.bin"), "/x.bin"), QVN_ERR_FTP_PUT);
    EXPECT_EQ(ftp.removeFile("/cfg/moved.bin"), QVN_ERR_FTP_REMOVE_FILE);
    EXPECT_EQ(ftp.rename("/nothing", "/else"), QVN_ERR_FTP_REMOVE_FILE);
}

TEST_F(FTPClientTest, FailedDownloadIsNegativeAndKeepsTheLocalFile)
{
    start();
    const std::string kept = local.write("device.cfg", "previous copy");
    // Both modes have to give the same code, leave the earlier copy untouched and leave no .part
    // file beside it.
    for (bool detailed : { false, true }) {
        EXPECT_EQ(ftp.getFile("/missing.cfg", kept, detailed), QVN_ERR_FTP_GET) << detailed;
        EXPECT_EQ(readText(kept), "previous copy");
        EXPECT_FALSE(fs::exists(kept + ".part"));
    }
    // The detailed mode keeps the reason for the caller's log.
    EXPECT_FALSE(ftp.lastError().empty());
}

// A file exactly at the bound comes; one byte more, or a reply without end, stops at the bound
// and leaves the local file as it was.
TEST_F(FTPClientTest, ADownloadStopsAtItsBoundAndKeepsTheLocalFile)
{
    // 256 * 1024 is 262144, the number the error text is checked for below; change both together.
    constexpr std::uint64_t bound = 256 * 1024;
    device.write("cfg/exact.cfg", std::string(bound, 'x'));
    device.write("cfg/over.cfg", std::string(bound + 1, 'x'));
    // One byte on disk is enough here, as the server option below makes the reply for this name go
    // on without end.
    device.write("cfg/endless.cfg", "x");
    start({ "--endless-file", "endless.cfg" });
    const std::string kept = local.write("device.cfg", "previous copy");
    EXPECT_EQ(ftp.getFile("/cfg/exact.cfg", local.file("exact.cfg"), true, bound), 0);
    EXPECT_EQ(fs::file_size(local.file("exact.cfg")), bound);
    for (const char* remote : { "/cfg/over.cfg", "/cfg/endless.cfg" }) {
        EXPECT_EQ(ftp.getFile(remote, kept, false, bound), QVN_ERR_FTP_FILE_TOO_BIG) << remote;
        EXPECT_EQ(readText(kept), "previous copy") << remote;
        EXPECT_FALSE(fs::exists(kept + ".part")) << remote;
        EXPECT_NE(ftp.lastError().find("larger than 262144 bytes"), std::string::npos) << ftp.lastError();
    }
    // Without a bound of the caller's, no file of a device's is larger than maxFileBytes.
    EXPECT_EQ(ftp.getFile("/cfg/endless.cfg", kept, true), QVN_ERR_FTP_FILE_TOO_BIG);
}

// Four files in nested folders and one empty folder are listed from the root. The root itself is
// not among the folders, and "log:1.txt" comes back as "/cfg/log", cut at the colon.
TEST_F(FTPClientTest, ListTreeGivesEveryPathOnceAndCutsOddFileNames)
{
    device.write("Web/index.htm", "x");
    device.write("Web/css/site.css", "x");
    device.write("cfg/b.cfg", "x");
    device.write("cfg/log:1.txt", "x");
    fs::create_directories(device.file("empty"));
    start();

    std::set<std::string> dirs, files;
    ASSERT_EQ(ftp.listTree("/", dirs, files), 0);
    EXPECT_EQ(dirs, (std::set<std::string> { "/Web", "/Web/css", "/cfg", "/empty" }));
    EXPECT_EQ(files, (std::set<std::string> { "/Web/css/site.css", "/Web/index.htm", "/cfg/b.cfg", "/cfg/log" }));

    std::set<std::string> none, noFiles;
    EXPECT_EQ(ftp.listTree("/empty", none, noFiles), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noFiles.empty());
    // A folder that does not exist is an error, unlike the empty one above, which answers 0 with
    // both sets empty. The code is the one removeDirectory gives for a missing folder.
    EXPECT_EQ(ftp.listTree("/absent", none, noFiles), QVN_ERR_FTP_REMOVE_DIRECTORY);
}

TEST_F(FTPClientTest, ListedNamesThatLeaveTheFolderAreLeftOut)
{
    device.write("cfg/b.cfg", "x");
    start({ "--hostile" });

    std::set<std::string> dirs, files;
    ASSERT_EQ(ftp.listTree("/", dirs, files), 0);
    // The sets are compared whole, so a single extra name taken from the server's listing fails
    // the test.
    EXPECT_EQ(dirs, (std::set<std::string> { "/cfg" }));
    EXPECT_EQ(files, (std::set<std::string> { "/cfg/b.cfg" }));
}

TEST_F(FTPClientTest, RemoveDirectoryTakesItsTreeAndNothingAbove)
{
    device.write("keep/precious.cfg", "x");
    device.write("old/a.htm", "x");
    device.write("old/sub/deeper/b.htm", "x");
    // The server lists "." and ".." in every folder: following them would remove the root.
    start({ "--hostile" });

    EXPECT_EQ(ftp.removeDirectory("/old"), 0);
    EXPECT_FALSE(onDevice("old"));
    EXPECT_TRUE(onDevice("keep/precious.cfg"));
    // The tree is gone by now, so a second removal reports failure rather than success.
    EXPECT_EQ(ftp.removeDirectory("/old"), QVN_ERR_FTP_REMOVE_DIRECTORY);
}

TEST_F(FTPClientTest, WalksStopAtTheDepthLimit)
{
    std::string deep = "deep";
    // Makes maxTreeDepth + 3 folders below "deep", so the file at the bottom lies beyond the limit
    // whichever end the levels are counted from.
    for (int level = 0; level < FTPClient::maxTreeDepth + 3; ++level)
        deep += "/d";
    device.write(deep + "/bottom.cfg", "x");
    start();

    std::set<std::string> dirs, files;
    EXPECT_EQ(ftp.listTree("/", dirs, files), QVN_ERR_FTP_TREE_TOO_DEEP);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(ftp.removeDirectory("/deep"), QVN_ERR_FTP_TREE_TOO_DEEP);
    // The refused removal must not have reached the bottom file.
    EXPECT_TRUE(onDevice(deep + "/bottom.cfg"));
}

// A server whose folders never end: 20 folders and 20 files in each, again in each folder. Both
// walks end at the first bound they meet, with its code, and in about the time they are given.
TEST_F(FTPClientTest, WalksOfATreeWithoutEndStopAtTheBoundTheyMeet)
{
    start({ "--endless-tree", "20" });
    // Lifts the limits so far that each case meets only the one it lowers itself. The first case
    // puts the defaults back instead, and there the depth is met first.
    const auto unbounded = [] {
        BLLayerLib::FtpWalkLimits_s limits;
        limits.depth = 1000;
        limits.entries = limits.folders = std::numeric_limits<std::size_t>::max();
        limits.time = std::chrono::hours(1);
        return limits;
    };
    struct Case {
        const char* what;
        std::function<void(BLLayerLib::FtpWalkLimits_s&)> bound;
        int code;
    };
    // One folder's 20 folders and 40 entries stay below 30 and 100, so a walk has to go further
    // down before it meets either bound.
    const std::vector<Case> cases = {
        { "the usual limits", [](auto& limits) { limits = {}; }, QVN_ERR_FTP_TREE_TOO_DEEP },
        { "folders", [](auto& limits) { limits.folders = 30; }, QVN_ERR_FTP_TREE_TOO_MANY_FOLDERS },
        { "entries", [](auto& limits) { limits.entries = 100; }, QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES },
        { "time", [](auto& limits) { limits.time = std::chrono::milliseconds(300); }, QVN_ERR_FTP_TREE_TOO_SLOW },
    };
    for (const Case& c : cases) {
        BLLayerLib::FtpWalkLimits_s limits = unbounded();
        c.bound(limits);
        ftp.setWalkLimits(limits);
        std::set<std::string> dirs, files;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ftp.listTree("/", dirs, files), c.code) << c.what;
        EXPECT_EQ(ftp.removeDirectory("/endless"), c.code) << c.what;
        // Covers both walks together. The 60 seconds leave room for a slow machine, yet are far
        // below the hour allowed when time is not the bound under test.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << c.what;
        EXPECT_FALSE(ftp.lastError().empty()) << c.what;
    }
    EXPECT_TRUE(onDevice("endless"));
}

// FTP commands end at a line end, so the rest of such a path would reach the server as a command
// of its own. The return code alone does not show whether that happened, as a plain refusal by the
// server gives the same one; the file still being on the device does.
TEST_F(FTPClientTest, PathsCarryingLineEndsAreNeverSent)
{
    device.write("keep/precious.cfg", "x");
    start();
    EXPECT_EQ(ftp.removeFile("/nothing\r\nDELE /keep/precious.cfg"), QVN_ERR_FTP_REMOVE_FILE);
    EXPECT_EQ(ftp.createDirectory("/x\nRMD /keep"), QVN_ERR_FTP_CREATE_DIRECTORY);
    EXPECT_TRUE(onDevice("keep/precious.cfg"));
}

} // namespace ftp_client_test_cases
