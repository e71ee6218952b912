/*
 * Runs the web page upload against a local FTP server whose folder already holds an old site. The
 * task unpacks a zip archive into a private folder under temp, uploads its top folder beside the
 * live one with "-new" added to the name, and swaps the two by renaming. The tests follow this
 * order: an archive that cannot be unpacked or a tree that cannot be uploaded must leave the old
 * pages in place, and a finished swap must leave neither old pages nor unpacked files. Failures
 * are also checked by the restart requests recorded by the web peer.
 */
#include "app/maintenance/ftptasks/FtpUploadWebTask.h"
#include "app/maintenance/support/LocalPeer.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/maintenance/support/ZipArchive.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace ftp_upload_web_task_test_cases {

namespace fs = std::filesystem;
using namespace QuorKitLib;

// Decides which model folder of the archive is sent: for this model it is ELT-JIV-1.
constexpr std::uint16_t kEltJivModel = 43;

std::shared_ptr<NMEADeviceInfo> webDevice()
{
    auto info = std::make_shared<NMEADeviceInfo>(NMEAname(0x42), 254, false, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = kEltJivModel;
    info->setHardwareInfo(hardware);
    return info;
}

using MaintenanceTest::writeZip;

class FtpUploadWebTaskTest : public ::testing::Test {
protected:
    FtpUploadWebTaskTest()
        : ftpPeer(ftpDevicePeer(device.path()))
        , webPeer("web_api_device.py", { web.file("requests.jsonl"), "empty" })
    {
        // Two old files tell the outcomes apart: index.htm shows whether the page was replaced,
        // and old.htm, which no archive here contains, shows whether the folder was swapped or
        // merely written over.
        device.write("Web/index.htm", "old page");
        device.write("Web/old.htm", "old");
    }
    // The task unpacks in tempFolder (the scratch folder temp when empty).
    std::unique_ptr<FtpUploadWebTask> makeTask(const std::string& archive, const std::string& tempFolder = "")
    {
        auto task = std::make_unique<FtpUploadWebTask>(&watcher, log, 12345, "", archive, webDevice(), 0, true);
        IpDeviceReach_s reach;
        reach.hostName = "127.0.0.1";
        reach.ftpPort = ftpPeer.port();
        reach.webPort = webPeer.port();
        reach.pingHooks.ping = [](const char*, std::uint32_t) { return 0; };
        reach.pingHooks.sleep = [](std::uint32_t) {};
        reach.pause = [](std::uint32_t) {};
        // Tests look into temp afterwards to see that the task cleaned up, so the archives are
        // kept in the separate folder files.
        reach.tempFolder = tempFolder.empty() ? temp.path() : tempFolder;
        task->setReach(reach);
        return task;
    }
    std::size_t restartRequests() const
    {
        const std::string record = readText(web.file("requests.jsonl"));
        return static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n'));
    }
    bool onDevice(const std::string& relative) const { return fs::exists(device.file(relative)); }

    UserFolders user;
    ScratchFolder device;
    ScratchFolder web;
    ScratchFolder temp;
    ScratchFolder files;
    LocalPeer ftpPeer;
    LocalPeer webPeer;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    RunWatcher watcher;
};

TEST_F(FtpUploadWebTaskTest, ReplacesTheWebFolderWithTheDevicesOwnModelPages)
{
    // Left on the device by an interrupted earlier run.
    device.write("Web-new/stale.htm", "stale");
    const std::string archive = files.file("web-2010.zip");
    // Holds pages for three models besides the common index.htm, but just the device's own model
    // folder may arrive.
    writeZip(archive,
        { { "Web/", "" }, { "Web/index.htm", "new page" }, { "Web/ELT-JIV-1/a.htm", "mine" },
            { "Web/ELT-YOX-1/b.htm", "other" }, { "Web/RPH-5/c.htm", "other" } });
    auto task = makeTask(archive);

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(readText(device.file("Web/index.htm")), "new page");
    EXPECT_EQ(readText(device.file("Web/ELT-JIV-1/a.htm")), "mine");
    EXPECT_FALSE(onDevice("Web/ELT-YOX-1"));
    EXPECT_FALSE(onDevice("Web/RPH-5"));
    // Shows a replacement and not a merge: a file missing from the archive does not survive.
    EXPECT_FALSE(onDevice("Web/old.htm"));
    EXPECT_FALSE(onDevice("Web-new"));
    // The size is that of the text "new page", 8 bytes, as found on the device after the upload.
    EXPECT_TRUE(log->has(0, "Device '/Web/index.htm' (size 8) is valid"));
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the unpacked files were left behind";
    EXPECT_EQ(task->progress(), 12);
    EXPECT_EQ(restartRequests(), 0u);
}

// The archive is unpacked where only this user can reach: a folder, or a link to one, that
// somebody made first at the name the archive would be unpacked under in the shared temporary
// folder is neither used, emptied nor written into, and none of its files reaches the device.
TEST_F(FtpUploadWebTaskTest, NothingPlantedInTheTemporaryFolderIsUsed)
{
    const std::string archive = files.file("web-2010.zip");
    writeZip(archive, { { "Web/index.htm", "new page" } });
    const ScratchFolder elsewhere;
    elsewhere.write("Web/planted.htm", "planted");
    struct Plant {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Plant plants[] = {
        { "a folder",
            [](const fs::path& at) {
                fs::create_directories(at / "Web");
                std::ofstream(at / "Web" / "planted.htm") << "planted";
            } },
        { "a link to a folder", [&](const fs::path& at) { fs::create_directory_symlink(elsewhere.path(), at); } },
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        // The name is the archive's own without its extension, plus "_unzip", so web-2010.zip
        // gives web-2010_unzip.
        const fs::path planted = temp.file("web-2010_unzip");
        plant.make(planted);
        EXPECT_EQ(makeTask(archive)->execute(), 0);
        EXPECT_EQ(readText(device.file("Web/index.htm")), "new page");
        EXPECT_FALSE(onDevice("Web/planted.htm"));
        EXPECT_EQ(readText((planted / "Web" / "planted.htm").string()), "planted");
        // One entry means that nothing was unpacked beside the planted file, and the line above
        // shows that the file itself was not changed.
        EXPECT_EQ(std::distance(fs::directory_iterator(planted / "Web"), fs::directory_iterator()), 1);
        // Clears the path for the next plant. On a link, remove_all removes the link and not the
        // folder it points to, so elsewhere keeps its file for the last check.
        fs::remove_all(planted);
        EXPECT_TRUE(fs::is_empty(temp.path()));
    }
    EXPECT_EQ(readText(elsewhere.file("Web/planted.htm")), "planted");
}

TEST_F(FtpUploadWebTaskTest, NoPrivateFolderLeavesTheDeviceAlone)
{
    const std::string archive = files.file("web.zip");
    writeZip(archive, { { "Web/index.htm", "new page" } });
    // The temporary folder named here does not exist. The task must fail rather than create it, as
    // the last check confirms.
    auto task = makeTask(archive, temp.file("missing"));

    EXPECT_EQ(task->execute(), QVN_ERR_FOLDER_NOT_CREATED);
    EXPECT_EQ(readText(device.file("Web/index.htm")), "old page");
    EXPECT_TRUE(onDevice("Web/old.htm"));
    EXPECT_FALSE(fs::exists(temp.file("missing")));
}

TEST_F(FtpUploadWebTaskTest, ArchiveThatDoesNotPrepareLeavesTheDeviceAlone)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> entries; // empty: no archive at all
        int code;
    };
    const Case cases[] = {
        { "missing archive", {}, QVN_ERR_FILE_CANNOT_OPEN },
        { "entry leaving the folder", { { "Web/index.htm", "new" }, { "../escape.htm", "x" } },
            QVN_ERR_FILE_NOT_CONTAINER },
        { "no top folder", { { "index.htm", "new" } }, QVN_ERR_FILE_NOT_CONTAINER },
    };
    // Serves twice: as the number of restarts expected so far and as the number in the archive's
    // name, so the cases use web-0.zip, web-1.zip and web-2.zip.
    std::size_t restarts = 0;
    for (const auto& c : cases) {
        const std::string archive = files.file(std::string("web-") + std::to_string(restarts) + ".zip");
        // For the first case no file is written, so the task is given a path that leads nowhere.
        if (!c.entries.empty())
            writeZip(archive, c.entries);
        EXPECT_EQ(makeTask(archive)->execute(), c.code) << c.what;
        EXPECT_TRUE(fs::is_empty(temp.path())) << c.what << ": the unpacked files were left behind";
        EXPECT_EQ(readText(device.file("Web/index.htm")), "old page") << c.what;
        EXPECT_TRUE(onDevice("Web/old.htm")) << c.what;
        EXPECT_FALSE(onDevice("Web-new")) << c.what;
        // The entry "../escape.htm" must not be written above the temporary folder either.
        EXPECT_FALSE(fs::exists(fs::path(temp.path()).parent_path() / "escape.htm")) << c.what;
        // Each failed run adds one request, so the expected totals are 1, 2 and 3.
        EXPECT_EQ(restartRequests(), ++restarts) << c.what;
    }
}

TEST_F(FtpUploadWebTaskTest, LiveFolderStaysWhenTheNewOneIsIncomplete)
{
    // A file where the new folder must go: the tree cannot be uploaded.
    device.write("Web-new", "in the way");
    const std::string archive = files.file("web.zip");
    writeZip(archive, { { "Web/index.htm", "new page" } });
    auto task = makeTask(archive);

    EXPECT_EQ(task->execute(), QVN_ERR_FTP_CREATE_DIRECTORY);
    EXPECT_EQ(readText(device.file("Web/index.htm")), "old page");
    EXPECT_TRUE(onDevice("Web/old.htm"));
    // The rename is what makes the new folder live, so it is skipped once an upload step has
    // failed. The row carries the code of that earlier step.
    EXPECT_TRUE(log->has(QVN_ERR_FTP_CREATE_DIRECTORY, "Previous error prevented FTP rename of directory '/Web-new'"));
    EXPECT_EQ(restartRequests(), 1u);
}

TEST_F(FtpUploadWebTaskTest, RepairUsesTheArchivesOwnTopFolder)
{
    // Without the fixture's Web folder the device has only Pages, so the name "/Pages" can come
    // from nowhere but the archive.
    fs::remove_all(device.file("Web"));
    device.write("Pages/index.htm", "old");
    const std::string archive = files.file("pages.zip");
    // The page carries the marker text itself, so the device still shows it after the upload and
    // the repair step is triggered.
    writeZip(archive, { { "Pages/index.htm", "<!--Auto-generated backup-->" } });
    auto task = makeTask(archive);

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(task->remoteWebFolder(), "/Pages");
    EXPECT_TRUE(log->has(0, "Device '/Pages/index.htm' was auto-generated! Must repair..."));
    // Repaired from the archive's page as unpacked, in the run's own folder of the temporary folder.
    const std::string repaired = "Device '/Pages/index.htm' repaired using '" + temp.path() + "/quorvelin-web-";
    const std::string source = "/pages_unzip/Pages-new/index.htm'";
    // The run's folder has a name that changes from run to run, so the row cannot be compared as a
    // whole.
    const auto rows = log->taken();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        const std::string& text = row.second;
        // The row must begin with the fixed part, end with the path inside the unpacked archive,
        // and have exactly 6 characters between them. The length check comes before the
        // subtraction, which could otherwise go below zero on a short row.
        return text.rfind(repaired, 0) == 0 && text.size() == repaired.size() + 6 + source.size()
            && text.compare(text.size() - source.size(), source.size(), source) == 0;
    }));
}

} // namespace ftp_upload_web_task_test_cases
