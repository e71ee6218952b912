// Reading NMEA 0183 sentences from real recorded traffic, fed in port-read sized chunks.
#include "runtime/protocol/framing/n183/N183Deserialiser.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Tallies what the reader reports; the totals run on over all iterations.
struct Counter : CommonLib::IDeserialiserObserver {
    std::size_t sentences = 0;
    std::size_t errors = 0;
    void onDeserialiseError(int) override { ++errors; }
    void onMessage(ByteZoz*, std::uint8_t, bool) override { ++sentences; }
    void onRaw(const ByteZoz*) override { }
};

std::vector<std::uint8_t> traffic()
{
    std::vector<std::uint8_t> bytes;
    // Binary mode keeps the line endings as recorded, and the logs are joined into one continuous
    // stream.
    for (const char* file : { "instruments-plaka.log", "ais-gps-merrimac.log", "converted-merrimac.log" }) {
        std::ifstream in(std::string(QUOR_DATA_DIR) + "/logs/n0183/" + file, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
}

void BM_N183Deframe(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = traffic();
    const auto chunk = static_cast<std::size_t>(state.range(0));
    // One reader serves the whole run, because a sentence cut by a chunk's end is completed by the
    // next call. With 64-byte chunks this happens often, as a sentence may be 82 characters long.
    CommonLib::N183Deserialiser reader;
    Counter counter;
    reader.addObserver(&counter);
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            reader.deserialise(bytes.data() + at, std::min(chunk, bytes.size() - at));
    }
    // A single error in any pass marks the whole run as failed.
    if (counter.errors != 0)
        state.SkipWithError("the recorded traffic should read without errors");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // The rate flag divides the total over all iterations by the elapsed time, giving sentences
    // per second.
    state.counters["sentences"]
        = benchmark::Counter(static_cast<double>(counter.sentences), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_N183Deframe)->Arg(64)->Arg(4096);
