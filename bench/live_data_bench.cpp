// The live-data path at full NMEA 2000 bus load: the bundled recording replayed through a
// recorded runtime (replay thread, event queue, deframer, stream, NMEA 2000 front end), each
// message copied by the device data controller into its table's queue, and the table pumped
// once per 950 messages, which is every 500 ms at 1,900 messages per second.
//
// BM_LiveDataPath reports messages per second through the whole path and, as cpu_per_second,
// the share of one core the path takes per second of traffic at 1,900 messages per second.
// BM_LiveDataMemory replays 10 minutes of 10x traffic (11.4 million messages) as fast as it
// goes and reports the resident set after the first pass and at the end.
#include "app/routes/controllers/DeviceDataController.h"
#include "model/messages/MessageContainer.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/recorded/FileConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/modes/Protocol.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

using namespace QCCompLib;

// The bundled recording: 499 runs of traffic holding 4130 NMEA 2000 messages.
constexpr std::size_t kMessagesPerPass = 4130;
constexpr double kBusLoad = 1900.0; // messages per second
constexpr std::size_t kMessagesPerPump = 950; // 500 ms at full load

// Hands every message to the controller as the serial runtime does, and pumps on the replay
// thread in place of the timer, so the whole path runs once per pass.
struct LivePath : INMEA2kObserver_s {
    explicit LivePath(DeviceDataController& controller)
        : controller(controller)
    {
    }
    void onN2kMessage(const N2KMsg_s& record) override
    {
        controller.onN2kMessage(record);
        if (++sincePump == kMessagesPerPump) {
            sincePump = 0;
            controller.onTimer();
        }
        std::lock_guard lock(mutex);
        ++messages;
        changed.notify_all();
    }
    void onError(int) override { }

    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return messages >= count; });
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        messages = 0;
    }

    DeviceDataController& controller;
    std::size_t sincePump = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t messages = 0;
};

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A recorded runtime replaying the bundled log into the controller.
class Replay {
public:
    explicit Replay(DeviceDataController& controller)
        : path(controller)
    {
        queue.start();
        queue.registerObserver(&connection);
        connection.getLocalEndPoint()->getProtocol()->addNMEA2kObserver(&path);
        // QUOR_DATA_DIR is tests/data/public of the checkout; the recordings are under data/.
        const auto file = std::filesystem::path(QUOR_DATA_DIR).parent_path().parent_path().parent_path() / "data"
            / "recordings" / "susteranna2020.ebl";
        try {
            opened = connection.open(file.string().c_str()) >= 0;
        } catch (...) {
            opened = false;
        }
        connection.setSpeed(std::numeric_limits<double>::infinity());
    }
    ~Replay()
    {
        connection.stop();
        connection.getLocalEndPoint()->getProtocol()->removeNMEA2kObserver(&path);
        queue.stop();
    }
    bool pass()
    {
        path.reset();
        connection.seek(0);
        connection.start();
        const bool whole = path.waitFor(kMessagesPerPass);
        connection.stop();
        return whole;
    }

    bool opened = false;

private:
    ActiveObject queue { "RuntimeAO_File" };
    FileConnection connection { "File", nullptr, &queue };
    LivePath path;
};

void BM_LiveDataPath(benchmark::State& state)
{
    DeviceDataController controller("Device Data", nullptr, nullptr);
    Replay replay(controller);
    if (!replay.opened) {
        state.SkipWithError("recording not found");
        return;
    }
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        if (!replay.pass()) {
            state.SkipWithError("replay did not deliver the whole log");
            break;
        }
    }
    const double cpu = processCpuSeconds() - cpuStart;
    const double messages = static_cast<double>(state.iterations() * kMessagesPerPass);
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    // CPU seconds per second of traffic at full load, in percent of one core.
    state.counters["cpu_per_second_%"] = 100.0 * cpu / (messages / kBusLoad);
    state.counters["rows"] = static_cast<double>(controller.container()->rowCount());
    state.counters["dropped"] = static_cast<double>(controller.container()->droppedCount());
}
BENCHMARK(BM_LiveDataPath)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LiveDataMemory(benchmark::State& state)
{
    const std::size_t passes = static_cast<std::size_t>(10 * 60 * 10 * kBusLoad) / kMessagesPerPass;
    for (auto _ : state) {
        DeviceDataController controller("Device Data", nullptr, nullptr);
        Replay replay(controller);
        if (!replay.opened) {
            state.SkipWithError("recording not found");
            return;
        }
        double afterFirst = 0;
        double peak = 0;
        for (std::size_t pass = 0; pass < passes; ++pass) {
            if (!replay.pass()) {
                state.SkipWithError("replay did not deliver the whole log");
                return;
            }
            const double resident = residentMegabytes();
            if (pass == 9)
                afterFirst = resident; // history full (10000 messages) from here on
            peak = std::max(peak, resident);
        }
        state.counters["rss_after_10_passes_MB"] = afterFirst;
        state.counters["rss_end_MB"] = residentMegabytes();
        state.counters["rss_peak_MB"] = peak;
        state.counters["messages"] = static_cast<double>(passes * kMessagesPerPass);
        state.counters["history"] = static_cast<double>(controller.container()->historyCount());
    }
}
BENCHMARK(BM_LiveDataMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
