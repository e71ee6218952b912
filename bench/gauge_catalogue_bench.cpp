// The engine gauges' data as their users build it:
//   BM_CatalogueWithBlocks      the built-in catalogue and the device block of each of its 187
//                               gauges (target: under 2 ms)
//   BM_CustomGaugeFolderLoad    a folder of 500 custom gauges of 20 points each, listed and
//                               read as a gauge selector reloads them (target: under 100 ms)
//   BM_GaugeSelectorOfManyCustomGauges
//                               a sender channel's gauge selector reloading a folder of 5,000
//                               custom gauges of its data type, each checked to be the only gauge
//                               its name stands for (target: under 1 s, most of it the reading)

#include <benchmark/benchmark.h>

#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/routes/folders/AppFolders.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/selectors/SelectParameter.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

void BM_CatalogueWithBlocks(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        QuorKitLib::Gauges catalogue;
        for (const QuorKitLib::Gauges::Entry& entry : catalogue.entries()) {
            std::uint32_t size = 0;
            const auto block = entry.second->deviceBlob(entry.first, size);
            bytes += size;
            benchmark::DoNotOptimize(block.get());
        }
    }
    state.counters["gauges"] = 187;
    state.counters["block_bytes"] = static_cast<double>(bytes / state.iterations());
}

// A data folder of its own, with the gauge files written once: count gauges of 20 points, every
// other one an oil pressure sender and the rest oil temperature senders, or all of them oil
// pressure senders.
struct GaugeFolderRig {
    explicit GaugeFolderRig(int count = 500, bool mixed = true)
    {
        root = std::filesystem::temp_directory_path()
            / ("gauge_bench_" + std::to_string(::getpid()) + "_" + std::to_string(count));
        std::filesystem::create_directories(root);
        ::setenv("XDG_DATA_HOME", root.string().c_str(), 1);
        const std::string folder = getCustomGaugesFolder();
        std::filesystem::create_directories(folder);
        for (int g = 0; g < count; ++g) {
            QuorKitLib::CustomGauge gauge(g % 2 == 0 || !mixed ? 31 : 37);
            gauge.setName("Gauge " + std::to_string(g));
            for (int p = 0; p < 20; ++p)
                gauge.points().addPoint(0.25 * p, 300.0 + 12.5 * p + g);
            gauge.save();
        }
    }
    ~GaugeFolderRig() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

void BM_CustomGaugeFolderLoad(benchmark::State& state)
{
    static GaugeFolderRig rig;
    std::size_t listed = 0;
    for (auto _ : state) {
        QuorKitLib::CustomGauges gauges;
        gauges.clear();
        gauges.loadFolder(true);
        gauges.select(31);
        listed = gauges.count();
    }
    state.counters["gauges"] = 500;
    state.counters["selected"] = static_cast<double>(listed);
}

void BM_GaugeSelectorOfManyCustomGauges(benchmark::State& state)
{
    static GaugeFolderRig rig(5000, false);
    ::setenv("XDG_DATA_HOME", rig.root.string().c_str(), 1);
    const QuorKitLib::GaugeCatalogueSource source;
    QuorKitLib::SelectParameter parameter("Parameter", 14, nullptr);
    QuorKitLib::SelectGauge gauge("Gauge", 14, &parameter, source);
    parameter.selectCode(31);
    for (auto _ : state)
        gauge.reloadCustomGauges();
    state.counters["listed"] = static_cast<double>(gauge.itemCount());
}

} // namespace

BENCHMARK(BM_CatalogueWithBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomGaugeFolderLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaugeSelectorOfManyCustomGauges)->Unit(benchmark::kMillisecond);
