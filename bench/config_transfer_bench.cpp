// "LoadFromDevice" of a gateway's configuration database through the Config routes, against the
// gateway and bootloader simulators on a pty with the bootloader pacing the line at 115200 baud:
// from the route until the completion reaches the dialog (the PGN enable lists read after the
// database included). The link bound is the time the line needs for every framed byte of the
// database transfer; the read must stay within that bound plus 10%, judged by the median of the
// runs after one that is not timed (a busy machine delays single runs).
#include "app/config/controller/ConfigController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/PtyPair.h"
#include "standards/database/DBBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kBaud = 115200;

class Completion : public CommonLib::IFSMEventObserver {
public:
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        if (event->name() != "OnComplete")
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_code = event->code();
        m_done = true;
        m_changed.notify_all();
    }
    bool wait(int& code)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool done = m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; });
        code = m_code;
        m_done = false;
        return done;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    int m_code = 1;
};

void BM_LoadGatewayConfigurationAt115200(benchmark::State& state)
{
    if (!PtyPair::socatAvailable()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    TempFolder folder;
    PtyPair pair(folder.path());
    GatewaySimulator::Identity identity;
    identity.modelId = 7;
    GatewaySimulator gateway(pair.farPath(), identity);
    BootloaderSimulator::Config config;
    config.modelId = identity.modelId;
    BootloaderSimulator bootloader(gateway, config);
    StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_FULL);
    builder.setName("Benchmark gateway");
    builder.buildImage();
    std::vector<std::uint8_t> image;
    builder.serialiseImage(0, image);
    bootloader.preloadProgramDb(image);
    gateway.start();

    auto runtimeManager = std::make_shared<RuntimeManager>();
    auto handler = std::make_shared<ToolkitRouteHandler>();
    handler->init(runtimeManager, false);
    std::string body;
    handler->dispatch("api/DeviceMap", "get", body, { pair.nearPath(), "Simulated gateway", std::to_string(kBaud) });
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(device = runtimeManager->findDevice(identity.canName, false)) || device->hardwareInfo().modelId() != 7) {
        if (std::chrono::steady_clock::now() > until) {
            state.SkipWithError("the gateway did not come up");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Completion completion;
    handler->setFsmObserver("Config", &completion);
    bootloader.setLineRate(kBaud);
    // The first read warms what every later one reuses.
    int warmCode = 1;
    handler->dispatch("api/Config", "get", body, { "LoadFromDevice", std::to_string(identity.canName), "0" });
    if (!completion.wait(warmCode) || warmCode != 0) {
        state.SkipWithError("the first read did not complete");
        return;
    }

    std::vector<double> ratios;
    for (auto _ : state) {
        const std::uint64_t bytesBefore = bootloader.linkBytes();
        const auto start = std::chrono::steady_clock::now();
        handler->dispatch("api/Config", "get", body, { "LoadFromDevice", std::to_string(identity.canName), "0" });
        int code = 1;
        const bool done = completion.wait(code);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!done || code != 0) {
            state.SkipWithError("the read did not complete");
            break;
        }
        const double bound = static_cast<double>(bootloader.linkBytes() - bytesBefore) * 10.0 / kBaud;
        state.counters["read_s"] = seconds;
        state.counters["link_bound_s"] = bound;
        state.counters["read_over_bound"] = seconds / bound;
        std::fprintf(stderr, "read %.3f s, link bound %.3f s, ratio %.3f\n", seconds, bound, seconds / bound);
        ratios.push_back(seconds / bound);
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        const double median = ratios[ratios.size() / 2];
        state.counters["median_over_bound"] = median;
        if (median > 1.10)
            state.SkipWithError("the reads took longer than the link bound plus 10%");
    }
    handler->setFsmObserver("Config", nullptr);
    handler->getController("DeviceMap")->deactivate();
    runtimeManager->closeComPort();
}
BENCHMARK(BM_LoadGatewayConfigurationAt115200)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
