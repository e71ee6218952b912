/*
 * Runs the overlay upload against a local FTP server, a web API that records restart requests, and
 * a ping stub that plays a device going down and coming back. The task builds the overlay from a
 * programming file in a private folder under temp, uploads it, then watches the pings to follow
 * the restart. One test takes this path to its end. The other gives it no programming file, and
 * nothing may reach the device.
 */
#include "app/firmware/quop/QuopFixture.h"
#include "app/maintenance/ftptasks/FtpUploadOverlayTask.h"
#include "app/maintenance/support/LocalPeer.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace ftp_upload_overlay_task_test_cases {

namespace fs = std::filesystem;
using namespace QuorKitLib;

// Model 7, sub-model 3: platform 5, the platform of the fixture's programming files.
std::shared_ptr<NMEADeviceInfo> overlayDevice()
{
    auto info = std::make_shared<NMEADeviceInfo>(NMEAname(0x42), 254, false, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    // Model and sub-model together select the platform, which has to match the programming file or
    // the overlay would not be built for this device.
    hardware.modelId = 7;
    hardware.subModelId = 3;
    info->setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    std::strcpy(product.softwareVersion, "1.030,1.800");
    info->setProductInfo(product);
    return info;
}

// A device that applies an overlay: it stops answering pings for three of them, then answers.
class FtpUploadOverlayTaskTest : public ::testing::Test {
protected:
    FtpUploadOverlayTaskTest()
        : ftpPeer(ftpDevicePeer(device.path()))
        , webPeer("web_api_device.py", { web.file("requests.jsonl"), "empty" })
    {
    }
    std::unique_ptr<FtpUploadOverlayTask> makeTask(const std::string& firmware)
    {
        auto task = std::make_unique<FtpUploadOverlayTask>(&watcher, log, 12345, firmware, overlayDevice(), 0, true);
        IpDeviceReach_s reach;
        reach.hostName = "127.0.0.1";
        reach.ftpPort = ftpPeer.port();
        reach.webPort = webPeer.port();
        // The counter belongs to the fixture, so it runs on across the tasks of a test: pings 1 to
        // 3 time out and from the fourth on the device answers. The task needs both phases, first
        // silence and then an answer, to see a restart.
        reach.pingHooks.ping = [this](const char*, std::uint32_t) {
            return ++pings <= 3 ? static_cast<int>(QVN_ERR_PING_TIMED_OUT) : 0;
        };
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

    UserFolders user;
    ScratchFolder device;
    ScratchFolder web;
    ScratchFolder temp;
    ScratchFolder files;
    // Declared after device and web, because the peers are started on paths inside those folders.
    LocalPeer ftpPeer;
    LocalPeer webPeer;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    RunWatcher watcher;
    std::atomic<int> pings { 0 };
};

TEST_F(FtpUploadOverlayTaskTest, UploadsTheOverlayAndFollowsTheDeviceThroughItsRestart)
{
    const std::string firmware = files.file("gw.quop");
    // Writes version 2.010 as 2010, newer than the 1.800 the device reports.
    quopfixture::writeProductFirmware(firmware, 2010);
    auto task = makeTask(firmware);

    EXPECT_EQ(task->execute(), 0);
    EXPECT_TRUE(fs::is_regular_file(device.file(FtpUploadOverlayTask::overlayFileName)));
    EXPECT_GT(fs::file_size(device.file(FtpUploadOverlayTask::overlayFileName)), 0u);
    EXPECT_TRUE(log->has(0, "New Device firmware uploaded via FTP"));
    // The time is 0 because the stubbed sleeps and pauses return at once.
    EXPECT_TRUE(log->has(0, "Total time taken to reprogram Main App firmware: 0 seconds"));
    EXPECT_EQ(task->progress(), 6);
    // The device restarts by itself: no request, and the private folder is gone.
    EXPECT_EQ(restartRequests(), 0u);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST_F(FtpUploadOverlayTaskTest, FailedBuildUploadsNothing)
{
    // A file left under the overlay's name by somebody else is never sent in its place.
    temp.write(FtpUploadOverlayTask::overlayFileName, "stale");
    // The programming file was never written, so the build fails before anything is uploaded.
    auto task = makeTask(files.file("missing.quop"));

    const int code = task->execute();
    // Leaves the exact code open: what matters is that the task fails and sends nothing.
    EXPECT_NE(code, 0);
    EXPECT_FALSE(fs::exists(device.file(FtpUploadOverlayTask::overlayFileName)));
    EXPECT_FALSE(log->hasText("New Device firmware uploaded via FTP"));
    // After a failure the task asks for the restart through the web API, whereas an applied
    // overlay makes the device restart by itself.
    EXPECT_EQ(restartRequests(), 1u);
}

} // namespace ftp_upload_overlay_task_test_cases
