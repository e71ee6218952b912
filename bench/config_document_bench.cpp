// A full gateway configuration document as the configuration view uses it: its controls and all
// their data through the "Config" routes (target: both under 5 ms), and a PGN's transmit flag
// edited in the PGN table with the transmit-load estimate recomputed (target: under 20 ms).
// An engine monitor's configuration file opened as the document opens one: read and checked, then
// its values taken through the "Config" routes, with a value padded by degree signs, which a
// configuration does not keep, up to the largest file taken (target: as long as a file of that
// size without them, about half a second, where erasing the signs one by one took 25 s).
#include "app/config/controller/ConfigController.h"
#include "app/config/files/ArchiveString.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "app/config/files/LegacyCodePage.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/IAppDataObserver.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"

#include <benchmark/benchmark.h>
#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

class KeepReplies : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { bytes += json.size(); }
    std::size_t bytes = 0;
};

class KeepLastReply : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { last = json; }
    std::string last;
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

// A file of an engine monitor's configuration whose first gauge's value is followed by the given
// number of degree signs, or by as many blanks where signs is false (at most the file's bound).
void BM_OpenAnEngineMonitorFile(benchmark::State& state)
{
    const std::string folder
        = std::filesystem::temp_directory_path() / ("quor-config-open-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
    auto runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    handler->init(runtimeManager, false);
    std::string result;
    handler->dispatchWithResult("api/Config", "get", result, { "new_doc", "Engine", "0", "3", "9", "0" });
    const std::string name = "Engine (Offline)";
    KeepLastReply replies;
    handler->addNamedObserver("Config", name, &replies);
    std::string body;
    handler->dispatch("api/Config", "get", body, { "controls", name });

    // The document's own data, as a save writes them.
    handler->dispatch("api/Config", "get", body, { "selected_data", name });
    const std::string selected = replies.last;
    boost::property_tree::ptree tree;
    std::istringstream in(selected);
    boost::property_tree::read_json(in, tree);
    // A text holds at most as many signs as a text a device takes (kConfigMaxTextBytes, two bytes a
    // sign): the signs go into the values in turn, then into members of the file's own, until the
    // file is as large as any taken.
    const std::size_t signsPerText = kConfigMaxTextBytes / 2 - 64;
    std::size_t room = (kConfigFileMaxBytes - selected.size()) * 98 / 100;
    const bool signs = state.range(0) != 0;
    const std::string blanks = std::string(room, ' ');
    std::string padding;
    for (std::size_t i = 0; i < signsPerText && signs; ++i)
        padding += "\u00B0";
    const auto signsFor = [&](const std::string& text) {
        const std::size_t count = std::min(room, signsPerText);
        room -= count;
        return text + padding.substr(0, 2 * count);
    };
    for (auto& [unnamed, control] : tree.get_child("controls_selected_data")) {
        const char* member = control.count("value") != 0 ? "value" : "cur_selection";
        if (signs && control.count(member) != 0)
            control.put(member, signsFor(control.get<std::string>(member)));
    }
    for (int more = 0; signs && room != 0; ++more)
        tree.put("note " + std::to_string(more), signsFor(""));
    std::ostringstream out;
    boost::property_tree::write_json(out, tree, false);
    // Blanks in place of the signs, after the object: the file is as large either way.
    const std::string text = signs ? out.str() : out.str() + blanks;
    // Written as the files of other programs or a hand may be: the program's own writer keeps no
    // degree sign.
    const std::optional<std::string> legacy = utf8InLegacyCodePage(text);
    const std::string path = folder + "/engine.quoc";
    if (!legacy || !(std::ofstream(path, std::ios::binary) << encodeArchiveString(*legacy))) {
        state.SkipWithError("the file could not be written");
        return;
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    for (auto _ : state) {
        ConfigFileRead_s read = readConfigFileWhole(path);
        if (read.code != 0) {
            state.SkipWithError(("the file was not read: " + std::to_string(read.code) + " " + read.why).c_str());
            break;
        }
        handler->dispatch("api/Config/SetConfigData", "put", read.text, { name });
    }
    handler->removeNamedObserver("Config", name, &replies);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenAnEngineMonitorFile)->ArgName("degree_signs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
