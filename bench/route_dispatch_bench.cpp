// The route layer's hot paths: dispatching a request to its controller, and refreshing the
// NMEA 2000 device list of a full bus (252 devices) into its table, as every network change does.
#include "app/routes/controllers/IController.h"
#include "app/routes/handler/RouteHandler.h"
#include "common/tasks/IActiveObject.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/DeviceServices.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NMEAname.h"
#include "model/devices/NmeaDeviceInfoMap.h"

#include <benchmark/benchmark.h>

namespace {

class QuietController : public IController {
public:
    QuietController()
        : IController(nullptr, nullptr)
    {
    }
    void get() override { benchmark::DoNotOptimize(parameters().data()); }
};

class BenchHandler : public RouteHandler {
protected:
    void makeControllers(ControllerMap& controllers) override
    {
        controllers["AppData"] = std::make_shared<QuietController>();
        controllers["DeviceMap"] = std::make_shared<QuietController>();
    }
};

void routeDispatchGetThreeParameters(benchmark::State& state)
{
    auto handler = std::make_shared<BenchHandler>();
    handler->init(nullptr, false);
    std::string body;
    for (auto _ : state)
        handler->dispatch("api/DeviceMap", "get", body, { "/dev/ttyUSB0", "USB Serial Gateway (ttyUSB0)", "115200" });
}
BENCHMARK(routeDispatchGetThreeParameters);

// A network of 252 devices at addresses 0 to 251.
class FullBus : public QuorKitLib::IDeviceInfoSource, public BLLayerLib::IRuntimeManager {
public:
    FullBus()
    {
        for (std::uint8_t address = 0; address < 252; ++address) {
            const std::uint64_t name = 0xC000000000000000ull + address * 0x10001ull;
            m_devices.push_back(
                std::make_shared<QuorKitLib::NMEADeviceInfo>(QuorKitLib::NMEAname(name), address, true, true, false));
        }
    }
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) override
    {
        for (const auto& device : m_devices)
            out.insert(device);
    }
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getN2kNetwork() override { return m_self.lock(); }
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getEthernetNetwork() override { return nullptr; }
    std::shared_ptr<CommonLib::IActiveObject> getTask() override { return nullptr; }

    std::weak_ptr<FullBus> m_self;

private:
    std::vector<std::shared_ptr<QuorKitLib::NMEADeviceInfo>> m_devices;
};

// Argument 1: the rows are emptied before each refresh (a port just opened); 0: the list already
// holds the bus (a device changed).
void deviceMapRefreshFullBus(benchmark::State& state)
{
    const bool fromEmpty = state.range(0) != 0;
    auto bus = std::make_shared<FullBus>();
    bus->m_self = bus;
    auto list = std::make_shared<BLLayerLib::N2KDeviceMap_R>(
        "N2K", std::static_pointer_cast<BLLayerLib::IRuntimeManager>(bus), std::weak_ptr<BLLayerLib::IRouteHandler>());
    for (auto _ : state) {
        if (fromEmpty)
            list->clearRows();
        list->refresh();
    }
    if (list->rowCount() != 252)
        state.SkipWithError("the list does not hold the whole bus");
    state.SetItemsProcessed(state.iterations() * 252);
}
BENCHMARK(deviceMapRefreshFullBus)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
