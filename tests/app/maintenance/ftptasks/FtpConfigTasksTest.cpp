/*
 * Runs the configuration download and upload tasks against a device made of two local peers, an
 * FTP server over a scratch folder and a web API that records requests. The fixture builds each
 * task with stubbed pings, sleeps and pauses, so waits and retries take no real time. A test fills
 * the device folder or the saved copy, calls execute, then compares the files on both sides, the
 * log rows, the watcher's events and the number of restart requests. Saved copies lie under the
 * scratch folder local, in a folder named after the host and software version.
 */
#include "app/maintenance/ftptasks/FtpConfigTasks.h"
#include "app/maintenance/support/LocalPeer.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "common/models/IdentifierNames.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace ftp_config_tasks_test_cases {

namespace fs = std::filesystem;
using namespace QuorKitLib;

constexpr std::uint16_t kEltModel = 43; // reached over IP, its configuration is kept
constexpr std::uint16_t kGatewayModel = 7; // a serial gateway: no configuration over FTP
constexpr std::uint16_t kWifiModel = 50; // nothing to keep

std::shared_ptr<NMEADeviceInfo> ipDevice(std::uint16_t modelId)
{
    auto info = std::make_shared<NMEADeviceInfo>(NMEAname(0x42), 254, false, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = modelId;
    info->setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    std::strcpy(product.softwareVersion, "1.030,1.030");
    info->setProductInfo(product);
    return info;
}

// A device on loopback: its FTP server over a folder, its web API, and pings answered at once.
class FtpConfigTasksTest : public ::testing::Test {
protected:
    // The peers use device.path() and webRecord while they are being constructed. Members are
    // initialised in the order of their declaration, not of this list, so the folders and
    // webRecord must stay declared above the peers.
    FtpConfigTasksTest()
        : ftpPeer(ftpDevicePeer(device.path()))
        , webPeer("web_api_device.py", { webRecord, "empty" })
    {
    }
    // Builds either task type on the same log and watcher. An ftpPort of 0 means the fixture's own
    // server; a test passes another port to reach a peer with special behaviour or a closed port.
    // The pause hook captures the fixture, so a task must not outlive it.
    template <typename Task> std::unique_ptr<Task> makeTask(std::uint16_t modelId, std::uint16_t ftpPort = 0)
    {
        auto task = std::make_unique<Task>(&watcher, log, 12345, ipDevice(modelId), 0, true);
        IpDeviceReach_s reach;
        reach.hostName = "127.0.0.1";
        reach.ftpPort = ftpPort != 0 ? ftpPort : ftpPeer.port();
        reach.webPort = webPeer.port();
        reach.pingHooks.ping = [](const char*, std::uint32_t) { return 0; };
        reach.pingHooks.sleep = [](std::uint32_t) {};
        // Records the requested wait instead of sleeping, which lets a test count the retry pauses
        // afterwards.
        reach.pause = [this](std::uint32_t ms) { pauses.push_back(ms); };
        reach.configsFolder = local.path();
        task->setReach(reach);
        return task;
    }
    // The peer's record holds one line per request, so the newlines are the count. It covers the
    // whole test, across the tasks run in it.
    std::size_t restartRequests() const
    {
        const std::string record = readText(webRecord);
        return static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n'));
    }
    // Walks the events from the newest back, skips progress reports and compares the first other
    // event. With nothing but progress reports, or no events, the answer is false.
    bool lastStateWas(const char* eventName)
    {
        const auto events = watcher.events();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name != "OnProgress")
                return it->name == eventName;
        return false;
    }

    UserFolders user;
    ScratchFolder device;
    ScratchFolder local;
    ScratchFolder web;
    // Needs web to exist already, and is itself needed by webPeer below.
    std::string webRecord = web.file("requests.jsonl");
    LocalPeer ftpPeer;
    LocalPeer webPeer;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    RunWatcher watcher;
    std::vector<std::uint32_t> pauses;
};

TEST_F(FtpConfigTasksTest, DownloadCopiesOnlyTheConfigurationFolders)
{
    device.write("Web/index.htm", "page");
    device.write("backup/a.cfg", "old");
    device.write("cfg/b.cfg", "settings");
    auto task = makeTask<FtpDownloadConfigTask>(kEltModel);
    const std::string folder = task->downloadFolderPath();
    EXPECT_EQ(folder, local.path() + "/127.0.0.1-1030/");

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(readText(folder + "cfg/b.cfg"), "settings");
    EXPECT_FALSE(fs::exists(folder + "Web"));
    EXPECT_FALSE(fs::exists(folder + "backup"));
    // The counts leave out Web and backup: what remains is the folder cfg with b.cfg in it.
    EXPECT_TRUE(log->has(0, "Successful FTP of 1 Config directories & 1 Config files"));
    EXPECT_TRUE(lastStateWas("OnCompleteSubTask"));
    EXPECT_EQ(restartRequests(), 0u);
    EXPECT_EQ(task->progress(), 5);
}

TEST_F(FtpConfigTasksTest, FailedDownloadKeepsThePreviousCopyAndFailsTheTask)
{
    device.write("cfg/b.cfg", "new settings");
    // Listed cut before the colon, as "/cfg/log", which the server does not have.
    device.write("cfg/log:1.txt", "x");
    auto task = makeTask<FtpDownloadConfigTask>(kEltModel);
    const std::string folder = task->downloadFolderPath();
    // Stands for the copy of an earlier run, in the very folder this download would replace.
    fs::create_directories(folder + "cfg");
    // local.write takes a path relative to its own root, so the task's absolute folder is first
    // made relative to it.
    local.write(fs::path(folder).lexically_relative(local.path()).string() + "/cfg/b.cfg", "previous settings");

    EXPECT_EQ(task->execute(), QVN_ERR_FTP_GET);
    EXPECT_EQ(readText(folder + "cfg/b.cfg"), "previous settings");
    // The new files are collected beside the saved folder, under its name plus ".download". After
    // a failure that folder has to be gone, or a half copy would remain next to the good one.
    EXPECT_FALSE(fs::exists(local.path() + "/127.0.0.1-1030.download"));
    EXPECT_TRUE(log->has(QVN_ERR_FTP_GET, "Failed to FTP download Config file '/cfg/log'"));
    // Both listed files count, b.cfg and the cut name "log", although only the second could not be
    // fetched.
    EXPECT_TRUE(log->has(QVN_ERR_FTP_GET, "Failed to FTP all 1 Config directories & 2 Config files"));
    // The failure restarts the device, which comes back: the task still failed.
    EXPECT_EQ(restartRequests(), 1u);
    EXPECT_TRUE(log->has(0, "Restarting device..."));
}

// A device whose file never ends, or whose folders never end: the download stops at the bound
// with a code that says which, makes nothing of what it read, and the previous copy stays.
TEST_F(FtpConfigTasksTest, ADownloadWithoutEndStopsAtItsBoundAndKeepsThePreviousCopy)
{
    device.write("cfg/big.cfg", "x");
    struct Case {
        const char* what;
        std::vector<std::string> options;
        int code;
        const char* failure;
        const char* reason;
    };
    const Case cases[] = {
        { "a file without end", { "--endless-file", "big.cfg" }, QVN_ERR_FTP_FILE_TOO_BIG,
            "Failed to FTP download Config file '/cfg/big.cfg'",
            "The device's file '/cfg/big.cfg' is larger than 4194304 bytes, the largest such file: stopped there" },
        { "folders without end", { "--endless-tree", "100" }, QVN_ERR_FTP_TREE_TOO_DEEP,
            "Failed to FTP Get 'ROOT' Directory & File List",
            "The device's folders were not listed: folder tree "
            "deeper than 16 levels" },
    };
    for (const Case& c : cases) {
        // Each case needs its own server, since the endless file or tree is chosen by the options
        // it starts with. The fixture's server stays unused here.
        LocalPeer peer = ftpDevicePeer(device.path(), c.options);
        auto task = makeTask<FtpDownloadConfigTask>(kEltModel, peer.port());
        const std::string folder = task->downloadFolderPath();
        const std::string saved = fs::path(folder).lexically_relative(local.path()).string();
        local.write(saved + "/cfg/b.cfg", "previous settings");

        EXPECT_EQ(task->execute(), c.code) << c.what;
        EXPECT_EQ(readText(folder + "cfg/b.cfg"), "previous settings") << c.what;
        // The three items are the saved folder, its cfg and b.cfg. Anything left from the stopped
        // download would raise the number.
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(local.path()), {}), 3) << c.what;
        bool failureLogged = false;
        // Compares only the start of the row, so text after the item's name does not matter. The
        // log is shared by both cases, but the code must match too, and the two codes differ.
        for (const auto& row : log->taken())
            failureLogged = failureLogged || (row.first == c.code && row.second.rfind(c.failure, 0) == 0);
        EXPECT_TRUE(failureLogged) << c.what;
        EXPECT_TRUE(log->has(c.code, c.reason)) << c.what;
    }
}

TEST_F(FtpConfigTasksTest, DownloadDependsOnTheModelFamily)
{
    device.write("cfg/b.cfg", "settings");
    auto refused = makeTask<FtpDownloadConfigTask>(kGatewayModel);
    EXPECT_EQ(refused->execute(), QVN_ERR_FTP_CONFIG_REFUSED);
    // A refusal counts as a failed task and so asks for a restart. The model with nothing to keep
    // succeeds without one, which is why the count is still 1 at the end.
    EXPECT_EQ(restartRequests(), 1u);

    auto nothing = makeTask<FtpDownloadConfigTask>(kWifiModel);
    EXPECT_EQ(nothing->execute(), 0);
    EXPECT_FALSE(fs::exists(nothing->downloadFolderPath()));
    EXPECT_EQ(restartRequests(), 1u);
}

TEST_F(FtpConfigTasksTest, UnreachableServerFailsWithTheConnectionCodeWhateverTheRestartGives)
{
    std::uint16_t closed = 0;
    {
        // The server is started only to obtain a port. It is destroyed at the end of this block,
        // so nothing of the test's own listens there when the task connects.
        LocalPeer gone = ftpDevicePeer(device.path());
        closed = gone.port();
    }
    auto task = makeTask<FtpDownloadConfigTask>(kEltModel, closed);

    EXPECT_EQ(task->execute(), QVN_ERR_FTP_CONNECT);
    for (unsigned attempt = 1; attempt <= 5; ++attempt)
        EXPECT_TRUE(log->has(0, "Retrying to connect (" + std::to_string(attempt) + ")...")) << attempt;
    EXPECT_TRUE(log->has(QVN_ERR_FTP_CONNECT, "Retry attempts exhausted: connection failed"));
    // Counts just the waits of 1000 ms, one for each of the five retries, so pauses of other
    // lengths do not disturb the check.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 1000u), 5);
    EXPECT_EQ(restartRequests(), 1u);
    EXPECT_TRUE(lastStateWas("OnCompleteSubTask"));
}

TEST_F(FtpConfigTasksTest, RestartReportsItsOwnFailure)
{
    ScratchFolder refusingRecord;
    // This peer answers a restart with error 5, which the task must hand back as -5.
    LocalPeer refusing("web_api_device.py", { refusingRecord.file("r.jsonl"), "error:5" });
    auto task = makeTask<FtpDownloadConfigTask>(kGatewayModel);
    IpDeviceReach_s reach;
    reach.hostName = "127.0.0.1";
    reach.ftpPort = ftpPeer.port();
    reach.webPort = refusing.port();
    reach.pause = [](std::uint32_t) {};
    // Replaces the whole reach set by makeTask, not just the web port, so the host and FTP port
    // have to be given again.
    task->setReach(reach);
    EXPECT_EQ(task->restartDevice(), -5);
    EXPECT_TRUE(log->has(-5, "HTTP connect to '127.0.0.1' failed"));
    // The step that failed decides the task's result, not the restart after it.
    EXPECT_EQ(task->execute(), QVN_ERR_FTP_CONFIG_REFUSED);
}

// The address decides the waits: 169.254.x.x is the link-local range, which gets longer ones than
// the loopback address. The texts name the range, while the ping count shows the limit really
// used.
TEST_F(FtpConfigTasksTest, LinkLocalDevicesGetTheLongWaits)
{
    struct Case {
        const char* host;
        const char* stopText;
        const char* startText;
        int limit;
    };
    const Case cases[] = {
        { "169.254.7.9", "... waiting for Device to stop (60 - 90 seconds)...",
            "... waiting for Device to start (30 - 90 seconds)...", 90 },
        { "127.0.0.1", "... waiting for Device to stop (40 - 70 seconds)...",
            "... waiting for Device to start (5 - 20 seconds)...", 20 },
    };
    for (const auto& c : cases) {
        auto task = makeTask<FtpDownloadConfigTask>(kEltModel);
        IpDeviceReach_s reach;
        reach.hostName = c.host;
        int pings = 0;
        // A device that never answers: the start wait runs to its limit.
        reach.pingHooks.ping = [&pings](const char*, std::uint32_t) {
            ++pings;
            return static_cast<int>(QVN_ERR_PING_TIMED_OUT);
        };
        reach.pingHooks.sleep = [](std::uint32_t) {};
        task->setReach(reach);
        EXPECT_EQ(task->waitForDevicePingStart(c.host), QVN_ERR_FTP_START_WAIT) << c.host;
        EXPECT_TRUE(log->hasText(c.startText)) << c.host;
        // One ping goes with each second of the limit, and as the sleeps return at once, the count
        // stands for the time waited. For a limit of 20, 19 to 21 pings pass.
        EXPECT_NEAR(pings, c.limit, 1) << c.host;
        // The same silence that fails the wait for the start is what the wait for the stop looks
        // for, so it succeeds.
        EXPECT_EQ(task->waitForDevicePingStop(c.host), 0) << c.host;
        EXPECT_TRUE(log->hasText(c.stopText)) << c.host;
    }
}

TEST_F(FtpConfigTasksTest, UploadWritesOnlyTheModelsNumberedFiles)
{
    const std::string model = CommonLib::modelName(kEltModel);
    auto task = makeTask<FtpUploadConfigTask>(kEltModel);
    // The upload reads from the folder a download would have filled, so the test asks the task for
    // the path instead of building it.
    const std::string saved = fs::path(task->downloadFolderPath()).lexically_relative(local.path()).string();
    // Of the three files only this one meets both conditions: it lies in the folder named after
    // the model, and its name carries a number. b.cfg fails the second, other/c5000.cfg the first.
    local.write(saved + "/" + model + "/a5000.cfg", "keep");
    local.write(saved + "/" + model + "/b.cfg", "skip");
    local.write(saved + "/other/c5000.cfg", "skip");

    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(readText(device.file(model + "/a5000.cfg")), "keep");
    EXPECT_FALSE(fs::exists(device.file(model + "/b.cfg")));
    EXPECT_FALSE(fs::exists(device.file("other")));
    EXPECT_EQ(task->progressMax(), 3);
}

TEST_F(FtpConfigTasksTest, UploadFailsWithoutSavedFolderOrWhenAnItemFails)
{
    const std::string model = CommonLib::modelName(kEltModel);
    auto missing = makeTask<FtpUploadConfigTask>(kEltModel);
    // Nothing has been saved under local yet, so the task fails before there is a file to send.
    EXPECT_EQ(missing->execute(), QVN_ERR_QUOP_NO_FOLDER);

    // The model's folder is on the device already, as on every device: that is no failure.
    fs::create_directories(device.file(model));
    auto task = makeTask<FtpUploadConfigTask>(kEltModel);
    const std::string saved = fs::path(task->downloadFolderPath()).lexically_relative(local.path()).string();
    local.write(saved + "/" + model + "/a5000.cfg", "keep");
    local.write(saved + "/" + model + "/b5000.cfg", "blocked");
    local.write(saved + "/" + model + "/c5000.cfg", "after");
    EXPECT_EQ(task->execute(), 0);
    EXPECT_EQ(readText(device.file(model + "/a5000.cfg")), "keep");

    // A file the device cannot take fails the task; the files after it still go.
    fs::remove(device.file(model + "/b5000.cfg"));
    // A folder under the file's name keeps the server from storing b5000.cfg there.
    fs::create_directories(device.file(model + "/b5000.cfg"));
    // The first upload already put c5000.cfg on the device. Without removing it, the last check
    // would pass even if the second run stopped at b5000.cfg.
    fs::remove(device.file(model + "/c5000.cfg"));
    auto blocked = makeTask<FtpUploadConfigTask>(kEltModel);
    EXPECT_EQ(blocked->execute(), QVN_ERR_FTP_PUT);
    EXPECT_EQ(readText(device.file(model + "/c5000.cfg")), "after");
}

} // namespace ftp_config_tasks_test_cases
