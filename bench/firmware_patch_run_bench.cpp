// A firmware update of a 256 KiB image started as the GUI starts it (put "api/FirmwarePatch"):
// the catalogue finds the file, the run pauses discovery and programs the gateway through its
// bootloader simulator on a pty, which paces the line at 115200 baud. The link bound is the
// time the line needs for every framed byte of the bootloader's traffic; the run, from the put
// to its OnComplete, must stay within that bound plus 5%. The gateway reports no firmware
// version, so no configuration is saved around the programming.
#include "model/firmware/files/MemFile.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinarySerialiser.h"
#include "app/routes/controllers/IController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/PtyPair.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

constexpr unsigned kBaud = 115200;
constexpr std::uint32_t kImageSize = 256 * 1024;
constexpr std::uint32_t kMainApplication = 0x8008000;
constexpr std::uint16_t kVersion = 2010;

class CompletionWatcher : public CommonLib::IFSMEventObserver {
public:
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        if (event->name() != "OnComplete")
            return;
        {
            std::lock_guard lock(m_mutex);
            m_code = event->code();
        }
        m_done.notify_all();
    }
    std::optional<int> wait(std::chrono::seconds limit)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait_for(lock, limit, [this] { return m_code.has_value(); });
        return m_code;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::optional<int> m_code;
};

// A KTR-1 main application of 256 KiB of seeded random code at 0x8008000, holding the main CVT
// pointer at its fixed place near the end of the first 256 KiB of flash and a CVT whose one
// entry is the main information (version at +8).
QuorKitLib::MemBlocks largeImage()
{
    QuorKitLib::MemBlocks image;
    std::vector<std::uint8_t> code(kImageSize);
    std::mt19937 random(11);
    for (auto& byte : code)
        byte = static_cast<std::uint8_t>(random());
    image.addBlock(kMainApplication, kImageSize, code.data());
    image.write_u32(0x803FFF8, 0xFFFFFFFF);
    image.write_u32(0x803FFFC, kMainApplication + 0x100);
    image.write_u32(kMainApplication + 0x100, 2);
    image.write_u32(kMainApplication + 0x104, kMainApplication + 0x200);
    image.write_u32(kMainApplication + 0x108, 0xFFFFFFFF);
    image.write_u32(kMainApplication + 0x200, 2);
    image.write_u16(kMainApplication + 0x208, kVersion);
    return image;
}

// The programming file as the program's writers make it: meta header, binary body, enciphered.
void writeProgrammingFile(const std::string& path, QuorKitLib::MemBlocks& image)
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", image.crc32());
    const std::string header = "<quopmeta>\r\n<device_name>Bench gateway</device_name>\r\n<encrypt_id>5</encrypt_id>"
                               "\r\n<firmware_version>2.010</firmware_version>\r\n<model_id>7</model_id>"
                               "<sub_model_id>1</sub_model_id>\r\n<platform_name>KxR-1-USB</platform_name>\r\n"
                               "<architecture_name>STM32F107</architecture_name>\r\n<firmware_format>binary"
                               "</firmware_format>\r\n<crc32_id>"
        + std::string(crc) + "</crc32_id>\r\n</quopmeta>";
    std::vector<std::uint8_t> text(header.begin(), header.end());
    QuorKitLib::QuorBinarySerialiser serialiser;
    const std::vector<std::uint8_t>& body = serialiser.serialise(image);
    text.insert(text.end(), body.begin(), body.end());
    MemFile().writeEncrypted(path, text.data(), text.size(), 5);
}

void BM_FirmwarePatchRunAt115200(benchmark::State& state)
{
    if (!PtyPair::socatAvailable()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    for (auto _ : state) {
        TempFolder folder;
        // The program's shared folders in a home of the run's own.
        ::setenv("XDG_DATA_HOME", (folder.path() + "/data").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (folder.path() + "/docs").c_str(), 1);
        const std::string quop = folder.path() + "/data/Quorvelin/Shared/quop/";
        std::filesystem::create_directories(quop);
        QuorKitLib::MemBlocks image = largeImage();
        writeProgrammingFile(quop + "gateway-2010.quop", image);

        PtyPair pair(folder.path());
        GatewaySimulator::Identity identity;
        identity.modelId = 7;
        identity.softwareVersion = "1.000";
        GatewaySimulator gateway(pair.farPath(), identity);
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        BootloaderSimulator bootloader(gateway, config);
        bootloader.setLineRate(kBaud);
        gateway.start();

        auto runtimeManager = std::make_shared<RuntimeManager>();
        auto handler = std::make_shared<ToolkitRouteHandler>();
        handler->init(runtimeManager, true);
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair.nearPath(), "Simulated gateway", "115200" });
        const auto known = [&] {
            const auto device = runtimeManager->findN2kDevice(identity.canName, false);
            return device && device->hardwareInfo().modelId() == identity.modelId;
        };
        for (int i = 0; i < 1000 && !known(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!known()) {
            state.SkipWithError("the gateway was not identified");
            return;
        }
        CompletionWatcher watcher;
        handler->setFsmObserver("FirmwarePatch", &watcher);

        const std::uint64_t bytesBefore = bootloader.linkBytes();
        // When the bootloader first heard of the run and last spoke: the route's own share of
        // the run lies before and after.
        using Clock = std::chrono::steady_clock;
        std::atomic<bool> watching { true };
        Clock::time_point firstHeard {};
        Clock::time_point lastHeard {};
        std::thread sampler([&] {
            std::uint64_t seen = bytesBefore;
            while (watching.load()) {
                const std::uint64_t bytes = bootloader.linkBytes();
                if (bytes != seen) {
                    seen = bytes;
                    lastHeard = Clock::now();
                    if (firstHeard == Clock::time_point {})
                        firstHeard = lastHeard;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto start = Clock::now();
        handler->dispatch("api/FirmwarePatch", "put", body,
            { std::to_string(identity.canName), std::to_string(kVersion), "0", "bench", "" });
        const std::optional<int> code = watcher.wait(std::chrono::seconds(300));
        const auto end = Clock::now();
        watching = false;
        sampler.join();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        handler->setFsmObserver("FirmwarePatch", nullptr);
        handler->getController("DeviceMap")->deactivate();

        // The characterised main information aside, the flash holds the image.
        std::vector<std::uint8_t> expected(kImageSize - 0x400);
        image.read_u8Array(kMainApplication + 0x400, expected.data(), static_cast<std::uint32_t>(expected.size()));
        if (code != 0 || bootloader.flash(kMainApplication + 0x400, kImageSize - 0x400) != expected) {
            state.SkipWithError("the run failed or the flash does not hold the image");
            return;
        }
        const double bound = static_cast<double>(bootloader.linkBytes() - bytesBefore) * 10.0 / kBaud;
        state.counters["run_s"] = seconds;
        state.counters["link_bound_s"] = bound;
        state.counters["run_over_bound"] = seconds / bound;
        const double before = std::chrono::duration<double>(firstHeard - start).count();
        const double after = std::chrono::duration<double>(end - lastHeard).count();
        state.counters["before_bootloader_s"] = before;
        state.counters["after_bootloader_s"] = after;
        std::fprintf(stderr, "run %.2f s, link bound %.2f s, ratio %.3f; put to first bootloader request %.3f s, last "
                             "bootloader reply to the run's end %.3f s\n",
            seconds, bound, seconds / bound, before, after);
        if (seconds > bound * 1.05)
            state.SkipWithError("the run took longer than the link bound plus 5%");
    }
}
BENCHMARK(BM_FirmwarePatchRunAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
