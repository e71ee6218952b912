// Firmware runs of an IP gateway as the GUI starts them: put "api/FirmwarePatch" for a device
// the IP runtime found, in the private network of run_ip_device_test.sh. The device is an IP
// gateway simulator at 10.77.0.2 with the FTP server and the web API stand-ins at the same
// address on their own ports, its name resolving there through the namespace's hosts file; the
// test plays the device's restart by taking the address down and up.
#include "app/firmware/quop/QuopFixture.h"
#include "app/maintenance/ftptasks/FtpUploadOverlayTask.h"
#include "app/maintenance/support/AttachedInBootloader.h"
#include "app/maintenance/support/LocalPeer.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/maintenance/support/ZipArchive.h"
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "common/models/IdentifierNames.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace firmware_patch_ip_network_test_cases {

namespace fs = std::filesystem;

constexpr const char* kDeviceAddress = "10.77.0.2";
constexpr const char* kOtherAddress = "10.77.0.3";
constexpr const char* kHostName = "eltjiv-1234567"; // model 43, serial 1234567
constexpr const char* kToken = "site.token.for.tests";
constexpr std::uint16_t kNewVersion = 2010;

using MaintenanceTest::writeZip;

// Every file under folder, by relative path, with its bytes.
std::map<std::string, std::string> tree(const std::string& folder)
{
    std::map<std::string, std::string> out;
    if (!fs::is_directory(folder))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            out[fs::relative(entry.path(), folder).string()] = readText(entry.path().string());
    return out;
}

void writeHosts(const std::string& address)
{
    std::ofstream("/etc/hosts", std::ios::trunc) << "127.0.0.1\tlocalhost\n" << address << '\t' << kHostName << '\n';
}

// The device's address on the namespace's link: there, or gone as while the device restarts.
void setAddress(const char* address, bool present)
{
    const std::string command = std::string("ip addr ") + (present ? "add " : "del ") + address + "/24 dev "
        + std::getenv("QUOR_IP_DEVICE_NETWORK") + " 2>/dev/null";
    (void)std::system(command.c_str());
}

class FirmwarePatchIpNetwork : public ::testing::Test {
protected:
    static GatewaySimulator::Identity deviceIdentity()
    {
        GatewaySimulator::Identity identity;
        identity.modelId = 43;
        identity.subModelId = 1;
        identity.serialId = 1234567;
        identity.serialCode = "1234567";
        identity.softwareVersion = "1.000,1.800";
        return identity;
    }

    void SetUp() override
    {
        if (!std::getenv("QUOR_IP_DEVICE_NETWORK"))
            GTEST_SKIP() << "run through run_ip_device_test.sh (needs a private network)";
        writeHosts(kDeviceAddress);
        const std::string shared = home.path("data/Quorvelin/Shared") + "/";
        fs::create_directories(shared + "quop");
        fs::create_directories(shared + "web");
        // Made for the device's platform.
        quopfixture::writeProductFirmware(shared + "quop/eltjiv-2010.quop", kNewVersion,
            quopfixture::Header().withPlatform("ELT-JIV-1"));
        std::ofstream(shared + "file_mappings.json")
            << R"({"Files_mapping": [{"product_firmware_file": "eltjiv-2010.quop", "web_file": "eltjiv-web-2010.zip"}]})";
        archivePath = shared + "web/eltjiv-web-2010.zip";
        writeZip(archivePath,
            { { "Web/", "" }, { "Web/index.htm", "new page" }, { "Web/ELT-JIV-1/a.htm", "mine" },
                { "Web/ELT-JIV-1/img/logo.bin", std::string("\x00\x01\xFF\x7F", 4) },
                { "Web/ELT-YOX-1/b.htm", "another model's" } });
        fs::create_directories(fs::path(FileAppSettings::defaultFilePath()).parent_path());
        std::ofstream(FileAppSettings::defaultFilePath()) << R"({"app_settings": {"web_api_auth": ")" << kToken
                                                          << R"("}})";

        root.write("cfg/b.cfg", "settings");
        root.write(modelFolder + "/a5000.cfg", "site settings");
        root.write("Web/index.htm", "old page");
        root.write("Web/old.htm", "old");

        // On the port a device's data link has in the field.
        device = std::make_unique<IpGatewaySimulator>(
            IpGatewaySimulator::Framing::Ip, deviceIdentity(), kDeviceAddress, RuntimeManager::kIpDevicePort);
        ASSERT_TRUE(device->ready());
        handler->init(runtimeManager, true);
        handler->setFsmObserver("FirmwarePatch", &watcher);
        handler->setProgressCtrl("FirmwarePatch", &watcher);
        handler->setLogger("FirmwarePatch", log);
        handler->addObserver("FirmwarePatch", &replies);
        discover();
    }

    void TearDown() override
    {
        stopPlayer();
        // What the run told is what explains a failure.
        if (HasFailure())
            for (const auto& [code, text] : log->taken())
                std::printf("run log %d: %s\n", code, text.c_str());
        if (!std::getenv("QUOR_IP_DEVICE_NETWORK"))
            return;
        setAddress(kDeviceAddress, true);
        if (handler->hasController("FirmwarePatch")) {
            handler->setFsmObserver("FirmwarePatch", nullptr);
            handler->setProgressCtrl("FirmwarePatch", nullptr);
            handler->removeObserver("FirmwarePatch", &replies);
        }
        if (handler->hasController("IPDeviceMap"))
            handler->getController("IPDeviceMap")->deactivate();
    }

    // The device is found as the IP runtime finds it: its service is seen at its address and
    // its link proven.
    void discover()
    {
        std::string body;
        handler->activate("AppData");
        handler->dispatch("api/IPDeviceMap", "put", body, { "stop" });
        handler->dispatch("api/IPDeviceMap", "put", body, { "configure", "10.77.0.1", "IPv4" });
        handler->dispatch("api/IPDeviceMap", "put", body, { "start" });
        findDevice();
    }

    // Each run pauses and resumes discovery, which forgets the device: it is seen again.
    void findDevice()
    {
        auto* network = dynamic_cast<QCCompLib::EthernetNetwork*>(runtimeManager->getEthernetNetwork());
        ASSERT_NE(network, nullptr);
        const std::uint64_t name = deviceIdentity().canName;
        ASSERT_TRUE(waitUntil(
            [&] {
                network->onServiceFound(kDeviceAddress, device->port(), "QuorIpGw");
                const auto found = runtimeManager->findIpDevice(name, false);
                return found && found->productInfo().modelSerialCode() == "1234567"
                    && found->hardwareInfo().modelId() == 43;
            },
            20000))
            << "the IP device was not found";
    }

    LocalPeer ftpPeer(const std::string& folder, const char* address, bool refuseLogin = false)
    {
        std::vector<std::string> arguments { folder, "--listen", std::string(address) + ":21" };
        if (refuseLogin)
            arguments.push_back("--refuse-login");
        return LocalPeer("ftp_device.py", arguments);
    }
    LocalPeer webPeer(const std::string& reply)
    {
        return LocalPeer("web_api_device.py", { web.file("requests.jsonl"), reply, std::string(kDeviceAddress) + ":80" });
    }
    std::vector<std::string> restartRequests() const
    {
        std::vector<std::string> out;
        std::istringstream lines(readText(web.file("requests.jsonl")));
        for (std::string line; std::getline(lines, line);)
            out.push_back(line);
        return out;
    }

    // Plays the device applying an overlay: once the overlay is in its FTP root it runs the new
    // version, stops answering while it restarts and, unless told to stay away, comes back.
    void playDevice(bool comesBack)
    {
        player = std::thread([this, comesBack] {
            const std::string overlay = root.file(QuorKitLib::FtpUploadOverlayTask::overlayFileName);
            // The device takes the file once its upload is complete.
            const auto uploaded = [&] { return logged("New Device firmware uploaded via FTP") && fs::exists(overlay); };
            if (!waitUntil([&] { return stopPlaying || uploaded(); }, 120000) || stopPlaying)
                return;
            overlayArrived = true;
            overlayBytes = fs::file_size(overlay);
            fs::remove(overlay);
            // The new firmware starts from its defaults: no configuration of the site's.
            fs::remove_all(root.file(modelFolder));
            device->gateway().restartMainApplication("1.000,2.010", kNewVersion);
            // A restarting device drops its links before it goes.
            device->dropLinks();
            setAddress(kDeviceAddress, false);
            if (!comesBack)
                return;
            waitUntil([&] { return stopPlaying || logged("Time taken for Device to stop"); }, 120000);
            setAddress(kDeviceAddress, true);
        });
    }
    void stopPlayer()
    {
        stopPlaying = true;
        if (player.joinable())
            player.join();
    }
    bool logged(const std::string& start)
    {
        for (const auto& [code, text] : log->taken())
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }
    int loggedCode(const std::string& start)
    {
        for (const auto& [code, text] : log->taken())
            if (text.rfind(start, 0) == 0)
                return code;
        return 1;
    }

    void putUpdate()
    {
        std::string body;
        handler->dispatch("api/FirmwarePatch", "put", body,
            { std::to_string(deviceIdentity().canName), std::to_string(kNewVersion), "0", "Toolkit 1.0 / pack 7", "" });
    }
    std::string savedFolder() const { return home.path("docs") + "/Quorvelin Configs/" + kHostName + "-1800/"; }

    UserFolders home; // first: the folders are looked up from its variables
    ScratchFolder root; // the device's FTP root
    const std::string modelFolder = CommonLib::modelName(43);
    ScratchFolder web;
    std::string archivePath;
    std::unique_ptr<IpGatewaySimulator> device;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    RunWatcher watcher;
    RecordingAppDataObserver replies;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    std::thread player;
    std::atomic<bool> stopPlaying { false };
    std::atomic<bool> overlayArrived { false };
    std::atomic<std::uintmax_t> overlayBytes { 0 };
};

TEST_F(FirmwarePatchIpNetwork, AnUpdateSavesTheConfigurationUploadsOverlayAndPagesAndEndsOnTheNewVersion)
{
    LocalPeer ftp = ftpPeer(root.path(), kDeviceAddress);
    LocalPeer api = webPeer("empty");
    ASSERT_NE(ftp.port(), 0);
    ASSERT_NE(api.port(), 0);
    playDevice(true);

    putUpdate();
    ASSERT_TRUE(replies.taken(replies.errors).empty());
    const std::optional<int> code = watcher.waitForComplete(180000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    stopPlayer();

    // The configuration was saved in the user's folder before anything changed.
    EXPECT_EQ(readText(savedFolder() + "cfg/b.cfg"), "settings");
    EXPECT_EQ(readText(savedFolder() + modelFolder + "/a5000.cfg"), "site settings");
    // ... and written back to the updated device.
    EXPECT_EQ(readText(root.file(modelFolder + "/a5000.cfg")), "site settings");
    // The overlay reached the FTP root, and the device went and came back.
    EXPECT_TRUE(overlayArrived);
    EXPECT_GT(overlayBytes.load(), 0u);
    EXPECT_TRUE(logged("Time taken for Device to stop"));
    EXPECT_TRUE(logged("Time taken for Device to start"));
    EXPECT_TRUE(logged("Update success: New Main App. firmware v2.010"));
    // The web tree is the archive's, for this model only, byte for byte.
    const std::map<std::string, std::string> expected {
        { "index.htm", "new page" },
        { "ELT-JIV-1/a.htm", "mine" },
        { "ELT-JIV-1/img/logo.bin", std::string("\x00\x01\xFF\x7F", 4) },
    };
    EXPECT_EQ(tree(root.file("Web")), expected);
    EXPECT_FALSE(fs::exists(root.file("Web-new")));
    // The host was the device each time it was asked: before the first file, again before the
    // overlay, before the pages and at the run's end.
    int identified = 0;
    for (const auto& [rowCode, text] : log->taken())
        identified += rowCode == 0 && text.find("is the device with serial number 1234567") != std::string::npos;
    EXPECT_EQ(identified, 4);
    // A device that restarts by itself after an overlay is never asked to restart.
    EXPECT_TRUE(restartRequests().empty());
    EXPECT_TRUE(log->has(0, "Programming operation completed with no errors"));
    EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
}

TEST_F(FirmwarePatchIpNetwork, EachFailureEndsTheRunWithItsOwnCode)
{
    enum class Setup { RefusedLogin, RefusedRestart, MissingArchive, OtherDevice, OtherDeviceLater, NeverReturns };
    struct Case {
        const char* what;
        Setup setup;
        int code;
        const char* reply; // the web API's answers
    };
    const Case cases[] = {
        { "login refused", Setup::RefusedLogin, QVN_ERR_FTP_CONNECT, "empty" },
        // The restart after the failure is refused too: the run still fails with the step's code.
        { "restart refused", Setup::RefusedRestart, QVN_ERR_FTP_CONNECT, "error:-32001" },
        { "archive missing", Setup::MissingArchive, QVN_ERR_FILE_CANNOT_OPEN, "empty" },
        { "another device answers", Setup::OtherDevice, QVN_ERR_FW_WRONG_IP_DEVICE, "empty" },
        // The name leads to the other once the device has shown itself, while its configuration
        // is fetched: the firmware still goes nowhere else.
        { "another device answers after the first check", Setup::OtherDeviceLater, QVN_ERR_FW_WRONG_IP_DEVICE,
            "empty" },
        { "device never returns", Setup::NeverReturns, QVN_ERR_FTP_START_WAIT, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        findDevice();
        watcher.clear();
        log = std::make_shared<TaskLog>();
        handler->setLogger("FirmwarePatch", log);
        fs::remove(web.file("requests.jsonl"));
        const bool refuse = c.setup == Setup::RefusedLogin || c.setup == Setup::RefusedRestart;
        LocalPeer ftp = ftpPeer(root.path(), kDeviceAddress, refuse);
        LocalPeer api = webPeer(c.reply);
        ASSERT_NE(ftp.port(), 0);
        ASSERT_NE(api.port(), 0);
        // Another gateway at the address the name now leads to, with its own FTP server.
        ScratchFolder otherRoot;
        std::unique_ptr<IpGatewaySimulator> other;
        std::unique_ptr<LocalPeer> otherFtp;
        if (c.setup == Setup::OtherDevice || c.setup == Setup::OtherDeviceLater) {
            GatewaySimulator::Identity identity = deviceIdentity();
            identity.serialCode = "7654321";
            identity.serialId = 7654321;
            identity.canName ^= 0x1000;
            other = std::make_unique<IpGatewaySimulator>(
                IpGatewaySimulator::Framing::Ip, identity, kOtherAddress, RuntimeManager::kIpDevicePort);
            ASSERT_TRUE(other->ready());
            otherFtp = std::make_unique<LocalPeer>(ftpPeer(otherRoot.path(), kOtherAddress));
            if (c.setup == Setup::OtherDevice)
                writeHosts(kOtherAddress);
            else
                log->onLine = [done = false](int, const std::string& text) mutable {
                    if (!done && text.rfind("Downloading all Configuration files", 0) == 0) {
                        writeHosts(kOtherAddress);
                        done = true;
                    }
                };
        }
        if (c.setup == Setup::MissingArchive)
            fs::rename(archivePath, archivePath + ".away");
        if (c.setup == Setup::NeverReturns)
            playDevice(false);
        const auto pageBefore = tree(root.file("Web"));

        std::string thrown;
        try {
            putUpdate();
        } catch (const std::exception& error) {
            thrown = error.what();
        }
        const std::optional<int> code = watcher.waitForComplete(240000);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.code);
        stopPlayer();
        stopPlaying = false;

        switch (c.setup) {
        case Setup::RefusedLogin:
        case Setup::RefusedRestart: {
            EXPECT_TRUE(logged("Retry attempts exhausted: connection failed"));
            // The restart request went to the device with the site's token.
            const auto requests = restartRequests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_NE(requests[0].find(std::string("\\\"auth\\\": \\\"") + kToken + "\\\""), std::string::npos)
                << requests[0];
            EXPECT_NE(requests[0].find("restartDevice"), std::string::npos) << requests[0];
            if (c.setup == Setup::RefusedRestart) {
                EXPECT_EQ(loggedCode("Restart of Device '"), -32001);
            }
            break;
        }
        case Setup::MissingArchive:
            EXPECT_EQ(thrown, "Failed to find matching Web Files for firmware '" + home.path("data/Quorvelin/Shared")
                    + "/quop/eltjiv-2010.quop'. Please contact Quorvelin Technical Support");
            fs::rename(archivePath + ".away", archivePath);
            break;
        case Setup::OtherDevice:
        case Setup::OtherDeviceLater:
            EXPECT_TRUE(logged("'eltjiv-1234567' (on 10.77.0.3) is another device (serial number '7654321'"));
            EXPECT_TRUE(tree(otherRoot.path()).empty());
            EXPECT_TRUE(restartRequests().empty());
            writeHosts(kDeviceAddress);
            break;
        case Setup::NeverReturns:
            EXPECT_TRUE(overlayArrived);
            EXPECT_TRUE(logged("waitForDevicePingStart failed"));
            setAddress(kDeviceAddress, true);
            overlayArrived = false;
            break;
        }
        // The old pages are untouched: no failure reached the web upload.
        EXPECT_EQ(tree(root.file("Web")), pageBefore);
        if (thrown.empty()) {
            const auto rows = log->taken();
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                return row.first == c.code && row.second.rfind("Programming operation failed: ", 0) == 0;
            }));
        }
        EXPECT_EQ(watcher.named("OnComplete").size(), 1u);
    }
}

// The same product attached to the serial port and found running its bootloader (as after an
// update cut short): its firmware goes through the bootloader over its serial link, the new
// version is checked there, and then the host that answers to its name, once it has shown that
// it is the device, takes the web pages and the configuration saved before.
TEST_F(FirmwarePatchIpNetwork, TheProductInItsBootloaderIsProgrammedOverItsLinkThenTakesPagesAndSavedConfiguration)
{
    TempFolder ptys;
    PtyPair pair(ptys.path());
    ASSERT_TRUE(pair.ready());
    GatewaySimulator::Identity identity = deviceIdentity();
    identity.canName ^= 0x2000; // not the NAME the IP runtime lists
    GatewaySimulator attached(pair.farPath(), identity);
    BootloaderSimulator::Config config;
    config.hardwareId = 0x00010001; // ELT-JIV-1, the platform the catalogue's file is made for
    config.architectureId = 9;
    BootloaderSimulator bootloader(attached, config);
    // Programmed, the product runs the new version on its serial link and on the network alike.
    bootloader.setFinaliseAction([&] {
        attached.restartMainApplication("1.000,2.010", kNewVersion);
        device->gateway().restartMainApplication("1.000,2.010", kNewVersion);
    });
    attached.start();
    std::string body;
    handler->dispatch("api/DeviceMap", "get", body, { pair.nearPath(), "Attached", "115200" });
    ASSERT_TRUE(runtimeManager->isComPortOpen());
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto record = runtimeManager->findN2kDevice(identity.canName, false);
            return record && record->hardwareInfo().modelId() == 43;
        },
        20000))
        << "the attached product was not identified";
    // Its discovery finds it in its bootloader.
    ASSERT_TRUE(reportAttachedInItsBootloader(*runtimeManager, false));
    ASSERT_TRUE(waitUntil([&] {
        const auto record = runtimeManager->findN2kDevice(identity.canName, false);
        return record && !record->isConfigurable();
    })) << "the attached product is not known to run its bootloader";

    // The configuration an earlier run saved; the device lost its own.
    fs::remove_all(root.file(modelFolder));
    fs::create_directories(savedFolder() + modelFolder);
    std::ofstream(savedFolder() + modelFolder + "/a5000.cfg") << "site settings";
    LocalPeer ftp = ftpPeer(root.path(), kDeviceAddress);
    LocalPeer api = webPeer("empty");
    ASSERT_NE(ftp.port(), 0);
    ASSERT_NE(api.port(), 0);

    handler->dispatch("api/FirmwarePatch", "put", body,
        { std::to_string(identity.canName), std::to_string(kNewVersion), "0", "Toolkit 1.0 / pack 7", "" });
    ASSERT_TRUE(replies.taken(replies.errors).empty()) << replies.taken(replies.errors).front();
    const std::optional<int> code = watcher.waitForComplete(180000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);

    EXPECT_TRUE(bootloader.isFinalised()) << "not programmed through its bootloader";
    EXPECT_FALSE(fs::exists(root.file(QuorKitLib::FtpUploadOverlayTask::overlayFileName))) << "no overlay over FTP";
    EXPECT_TRUE(logged("Update success: New Main App. firmware v2.010"));
    EXPECT_EQ(tree(root.file("Web")).count("index.htm"), 1u);
    EXPECT_EQ(readText(root.file("Web/index.htm")), "new page");
    EXPECT_EQ(readText(root.file(modelFolder + "/a5000.cfg")), "site settings");
    EXPECT_TRUE(log->has(0, "Programming operation completed with no errors"));

    handler->getController("DeviceMap")->deactivate();
    runtimeManager->closeComPort();
}

} // namespace firmware_patch_ip_network_test_cases
