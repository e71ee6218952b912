// NMEA 2000 message objects over the recorded traffic of the shared test data:
//   BM_N2KFrameToFieldTexts  frame record -> N2KMsg, its decoded field list and the value text
//                            of every field (the work of a detail pane per message)
//   BM_ContainerUpdate       the live traffic container taking a timer tick's worth of messages
//                            (2,000 messages a second at a 100 ms tick) into its bounded history
//                            and rows
// Items per second are messages.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/MessageContainer.h"
#include "model/messages/N2KMsg.h"
#include "support/N2KLogReader.h"

namespace {

const std::vector<N2KMsg_s>& recordedFrames()
{
    static const std::vector<N2KMsg_s> frames = [] {
        std::vector<N2KMsg_s> out;
        const char* const logs[] = { "candumpSample1.txt", "candumpSample3.txt", "candump-fast.txt",
            "ais-over-n2k-candump.log", "susteranna2020.raw", "sample-fast.raw" };
        for (const char* name : logs) {
            for (const n2klog::Message& m : n2klog::readLog(std::string(QUOR_DATA_DIR) + "/logs/n2k/" + name)) {
                N2KMsg_s frame {};
                frame.PGN = m.pgn;
                frame.priority = m.priority;
                frame.source = m.source;
                frame.destination = m.destination;
                frame.length = static_cast<std::uint32_t>(std::min<std::size_t>(m.data.size(), 223));
                std::copy(m.data.begin(), m.data.begin() + frame.length, frame.data);
                out.push_back(frame);
            }
        }
        return out;
    }();
    return frames;
}

void BM_N2KFrameToFieldTexts(benchmark::State& state)
{
    const std::vector<N2KMsg_s>& frames = recordedFrames();
    std::size_t next = 0;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        N2KMsg message(frames[next]);
        const unsigned count = message.fieldCount();
        for (unsigned i = 0; i < count; ++i)
            textBytes += message.fieldAt(i)->valueText(false).size();
        if (++next == frames.size())
            next = 0;
    }
    benchmark::DoNotOptimize(textBytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_N2KFrameToFieldTexts);

void BM_ContainerUpdate(benchmark::State& state)
{
    const std::vector<N2KMsg_s>& frames = recordedFrames();
    const std::size_t perTick = static_cast<std::size_t>(state.range(0));
    auto container = std::make_shared<MessageContainer>("Live", "Live", 10000);
    std::size_t next = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < perTick; ++i) {
            container->onMessageObject(std::make_shared<N2KMsg>(frames[next]));
            if (++next == frames.size())
                next = 0;
        }
        container->update();
        benchmark::DoNotOptimize(container->rowCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * perTick));
    state.counters["history"] = static_cast<double>(container->historyCount());
    state.counters["rows"] = static_cast<double>(container->rowCount());
}
BENCHMARK(BM_ContainerUpdate)->Arg(200);

} // namespace
