// A full gateway configuration document as the configuration view uses it: its controls and all
// their data through the "Config" routes (target: both under 5 ms), and a PGN's transmit flag
// edited in the PGN table with the transmit-load estimate recomputed (target: under 20 ms).
#include "app/config/controller/ConfigController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/IAppDataObserver.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

class KeepReplies : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { bytes += json.size(); }
    std::size_t bytes = 0;
};

class TablePane : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override { table = grid->tableAt(0); }
    std::shared_ptr<CommonLib::IGridTable> table;
};

// A gateway document of the largest base configuration, its grids bound as the view binds them.
struct GatewayDocument {
    GatewayDocument()
    {
        // Database reports go to a folder of the benchmark's own.
        ::setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        handler->init(runtimeManager, false);
        std::string result;
        handler->dispatchWithResult("api/Config", "get", result, { "new_doc", "Benchmark", "0", "1", "2", "0" });
        name = "Benchmark (Offline)";
        handler->addNamedObserver("Config", name, &replies);
        handler->bindGridObserver("Config", name, "n2k_pgns_grid", &pgns);
        handler->bindGridObserver("Config", name, "n183_sentences_grid", &sentences);
        std::string body;
        handler->dispatch("api/Config", "get", body, { "controls", name });
        handler->dispatch("api/Config", "get", body, { "bind_data", name });
    }
    ~GatewayDocument()
    {
        handler->removeNamedObserver("Config", name, &replies);
        std::filesystem::remove_all(folder);
    }

    std::string folder = std::filesystem::temp_directory_path() / ("quor-config-bench-" + std::to_string(::getpid()));
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    KeepReplies replies;
    TablePane pgns;
    TablePane sentences;
    std::string name;
};

void BM_ControlsAndAllDataOfAGatewayDocument(benchmark::State& state)
{
    GatewayDocument document;
    std::string body;
    for (auto _ : state) {
        document.handler->dispatch("api/Config", "get", body, { "controls", document.name });
        document.handler->dispatch("api/Config", "get", body, { "all_data", document.name });
    }
    state.counters["reply_bytes"]
        = static_cast<double>(document.replies.bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ControlsAndAllDataOfAGatewayDocument)->Unit(benchmark::kMillisecond);

void BM_TxEditWithTransmitLoad(benchmark::State& state)
{
    GatewayDocument document;
    const auto& table = document.pgns.table;
    if (!table) {
        state.SkipWithError("no PGN table");
        return;
    }
    std::size_t row = 0;
    for (; row < table->rowCount(); ++row)
        if (table->cellText(row, "PGN") == "129026")
            break;
    for (auto _ : state)
        table->setCellText(row, "Tx", "");
}
BENCHMARK(BM_TxEditWithTransmitLoad)->Unit(benchmark::kMillisecond);

} // namespace
