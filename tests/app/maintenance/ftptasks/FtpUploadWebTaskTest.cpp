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
#include <filesystem>
#include <map>

namespace ftp_upload_web_task_test_cases {

namespace fs = std::filesystem;
using namespace QuorKitLib;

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
        device.write("Web/index.htm", "old page");
        device.write("Web/old.htm", "old");
    }
    std::unique_ptr<FtpUploadWebTask> makeTask(const std::string& archive)
    {
        auto task = std::make_unique<FtpUploadWebTask>(&watcher, log, 12345, "", archive, webDevice(), 0, true);
        IpDeviceReach_s reach;
        reach.hostName = "127.0.0.1";
        reach.ftpPort = ftpPeer.port();
        reach.webPort = webPeer.port();
        reach.pingHooks.ping = [](const char*, std::uint32_t) { return 0; };
        reach.pingHooks.sleep = [](std::uint32_t) {};
        reach.pause = [](std::uint32_t) {};
        reach.tempFolder = temp.path();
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
    writeZip(archive,
        { { "Web/", "" }, { "Web/index.htm", "new page" }, { "Web/ELT-JIV-1/a.htm", "mine" },
            { "Web/ELT-YOX-1/b.htm", "other" }, { "Web/RPH-5/c.htm", "other" } });
    auto task = makeTask(archive);

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(readText(device.file("Web/index.htm")), "new page");
    EXPECT_EQ(readText(device.file("Web/ELT-JIV-1/a.htm")), "mine");
    EXPECT_FALSE(onDevice("Web/ELT-YOX-1"));
    EXPECT_FALSE(onDevice("Web/RPH-5"));
    EXPECT_FALSE(onDevice("Web/old.htm"));
    EXPECT_FALSE(onDevice("Web-new"));
    EXPECT_TRUE(log->has(0, "Device '/Web/index.htm' (size 8) is valid"));
    EXPECT_FALSE(fs::exists(temp.file("web-2010_unzip")));
    EXPECT_EQ(task->progress(), 12);
    EXPECT_EQ(restartRequests(), 0u);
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
    std::size_t restarts = 0;
    for (const auto& c : cases) {
        const std::string archive = files.file(std::string("web-") + std::to_string(restarts) + ".zip");
        if (!c.entries.empty())
            writeZip(archive, c.entries);
        auto task = makeTask(archive);
        EXPECT_EQ(task->execute(), c.code) << c.what;
        EXPECT_EQ(readText(device.file("Web/index.htm")), "old page") << c.what;
        EXPECT_TRUE(onDevice("Web/old.htm")) << c.what;
        EXPECT_FALSE(onDevice("Web-new")) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(temp.path()).parent_path() / "escape.htm")) << c.what;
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
    EXPECT_TRUE(log->has(QVN_ERR_FTP_CREATE_DIRECTORY, "Previous error prevented FTP rename of directory '/Web-new'"));
    EXPECT_EQ(restartRequests(), 1u);
}

TEST_F(FtpUploadWebTaskTest, RepairUsesTheArchivesOwnTopFolder)
{
    fs::remove_all(device.file("Web"));
    device.write("Pages/index.htm", "old");
    const std::string archive = files.file("pages.zip");
    writeZip(archive, { { "Pages/index.htm", "<!--Auto-generated backup-->" } });
    auto task = makeTask(archive);

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(task->remoteWebFolder(), "/Pages");
    EXPECT_TRUE(log->has(0, "Device '/Pages/index.htm' was auto-generated! Must repair..."));
    EXPECT_TRUE(log->hasText("Device '/Pages/index.htm' repaired using '" + temp.path() + "/pages_unzip/Pages-new/index.htm'"));
}

} // namespace ftp_upload_web_task_test_cases
