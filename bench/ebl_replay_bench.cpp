// Replaying a recorded log at full speed through the whole receive path of a recorded runtime:
// replay thread, event queue, the local end point's serial deframer, stream and NMEA 2000 front
// end. Reported in decoded NMEA 2000 messages per second.
#include "runtime/core/ActiveObject.h"
#include "runtime/core/recorded/FileConnection.h"
#include "runtime/core/recorded/IReplayObserver.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/modes/Protocol.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>

namespace {

using namespace QCCompLib;

// The bundled recording: 499 runs of traffic holding 4130 NMEA 2000 messages.
constexpr std::size_t kMessagesPerPass = 4130;

struct N2kCounter : INMEA2kObserver_s {
    void onN2kMessage(const N2KMsg_s&) override
    {
        std::lock_guard lock(mutex);
        ++messages;
        changed.notify_all();
    }
    void onError(int) override { }

    // Until `count` messages have been decoded since the last reset; false after 30 s.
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

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t messages = 0;
};

void BM_EblReplayFullSpeed(benchmark::State& state)
{
    const auto path
        = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "recordings" / "susteranna2020.ebl";
    ActiveObject queue("RuntimeAO_File");
    FileConnection connection("File", nullptr, &queue);
    queue.start();
    queue.registerObserver(&connection);
    N2kCounter counter;
    connection.getLocalEndPoint()->getProtocol()->addNMEA2kObserver(&counter);
    try {
        connection.open(path.string().c_str());
    } catch (...) {
        state.SkipWithError("recording not found");
        return;
    }
    connection.setSpeed(std::numeric_limits<double>::infinity());

    for (auto _ : state) {
        counter.reset();
        connection.seek(0);
        connection.start();
        if (!counter.waitFor(kMessagesPerPass)) {
            state.SkipWithError("replay did not deliver the whole log");
            break;
        }
        connection.stop();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMessagesPerPass));
    connection.getLocalEndPoint()->getProtocol()->removeNMEA2kObserver(&counter);
    queue.stop();
}
BENCHMARK(BM_EblReplayFullSpeed)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
