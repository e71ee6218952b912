// A list view bound to a 10,000-row table while a runtime thread changes 200 rows a second,
// the GUI thread in its ordinary event loop (run under a virtual X server: xvfb-run -a).
//   BM_ListViewRowUpdates/0  the changed rows spread over the whole table (few visible)
//   BM_ListViewRowUpdates/1  every change lands on a visible row
//   BM_ListViewRowUpdates/2  no changes: what the idle window costs
// Counters: gui_cpu_percent: the GUI thread's CPU time per second of updates, in percent of one
// core (target below 2); cpu_percent: the same for the whole process, the changing thread
// included; repainted_per_s: rows redrawn because their contents changed;
// rss_growth_kb: resident memory after the run minus before it (flat: about 0).

#include <benchmark/benchmark.h>

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/support/RowsTable.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace {

constexpr std::size_t Rows = 10000;
constexpr int ChangesPerSecond = 200;
constexpr int RunSeconds = 5; // per measured run

// who: RUSAGE_SELF for the process, RUSAGE_THREAD for the calling (GUI) thread.
double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long residentKb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// The wx application, a shown frame and the list bound to the table, made once.
struct ListViewRig {
    ListViewRig()
    {
        static char name[] = "list_view_bench";
        static char* argv[] = { name, nullptr };
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!ok)
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "list_view_bench", wxPoint(0, 0));
        frame->SetClientSize(800, 600);
        list = new GuiLib::GridTableListCtrlMFC("Grid Bench List", {});
        list->create(wxRect(wxPoint(0, 0), frame->GetClientSize()), frame, 341);
        frame->Show();
        table = std::make_shared<GuiTest::RowsTable>(
            std::vector<std::string> { "Device", "PGN", "Value", "State" }, Rows);
        table->addObserver(list);
        list->onTableReplaced(table);
        runLoopFor(std::chrono::milliseconds(500));
        visibleRows = list->GetGridWindow()->GetClientSize().y / list->GetDefaultRowSize();
    }

    // Runs the GUI thread's event loop as the program does, ended by a one-shot timer.
    static void runLoopFor(std::chrono::milliseconds duration)
    {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(static_cast<int>(duration.count()));
        loop.Run();
    }

    bool ok = false;
    wxFrame* frame = nullptr;
    GuiLib::GridTableListCtrlMFC* list = nullptr;
    std::shared_ptr<GuiTest::RowsTable> table;
    int visibleRows = 1;
};

ListViewRig& rig()
{
    static ListViewRig instance;
    return instance;
}

// Changes ChangesPerSecond rows a second on its own thread for RunSeconds, as a runtime thread
// updating a live table does; the GUI thread meanwhile runs its event loop.
void runUpdates(ListViewRig& bench, int mode, std::uint64_t& changes)
{
    std::atomic<bool> stop { false };
    const bool noChanges = mode == 2;
    std::thread worker([&] {
        std::mt19937 random(7);
        const std::size_t span = mode == 1 ? static_cast<std::size_t>(std::max(1, bench.visibleRows)) : Rows;
        std::uniform_int_distribution<std::size_t> row(0, span - 1);
        const auto period = std::chrono::microseconds(1000000 / ChangesPerSecond);
        auto next = std::chrono::steady_clock::now();
        while (!stop && span > 0 && !noChanges) {
            bench.table->change(row(random), 2, "value " + std::to_string(changes++));
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
    ListViewRig::runLoopFor(std::chrono::seconds(RunSeconds));
    stop = true;
    worker.join();
}

void BM_ListViewRowUpdates(benchmark::State& state)
{
    ListViewRig& bench = rig();
    if (!bench.ok) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    std::uint64_t changes = 0;
    runUpdates(bench, mode, changes); // warm-up: caches, fonts, first paints
    for (auto _ : state) {
        const long rssBefore = residentKb();
        const std::size_t repaintedBefore = bench.list->repaintedRows();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        const double guiCpuBefore = cpuSeconds(RUSAGE_THREAD);
        const auto wallBefore = std::chrono::steady_clock::now();
        runUpdates(bench, mode, changes);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.SetIterationTime(wall);
        state.counters["gui_cpu_percent"] = (cpuSeconds(RUSAGE_THREAD) - guiCpuBefore) / wall * 100.0;
        state.counters["cpu_percent"] = (cpuSeconds(RUSAGE_SELF) - cpuBefore) / wall * 100.0;
        state.counters["repainted_per_s"] = static_cast<double>(bench.list->repaintedRows() - repaintedBefore) / wall;
        state.counters["rss_growth_kb"] = static_cast<double>(residentKb() - rssBefore);
        state.counters["changes_per_s"] = mode == 2 ? 0 : ChangesPerSecond;
    }
}

} // namespace

BENCHMARK(BM_ListViewRowUpdates)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
