// Reading BDTP frames from serial bytes: a stream of NMEA 2000 messages as a gateway reports
// them (some with DLE bytes to undo), fed in chunks of the sizes a port read delivers.
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Frames : CommonLib::ISerialiserObserver {
    std::vector<std::uint8_t> bytes;
    int onSerialised(const std::uint8_t* data, std::size_t length) override
    {
        bytes.insert(bytes.end(), data, data + length);
        return 0;
    }
    void onSerialiseError(int) override { }
};

struct Counter : CommonLib::IDeserialiserObserver {
    std::size_t messages = 0;
    void onDeserialiseError(int) override { }
    void onMessage(ByteZoz*, std::uint8_t, bool) override { ++messages; }
    void onRaw(const ByteZoz*) override { }
};

std::vector<std::uint8_t> traffic()
{
    CommonLib::BDTPSerialiser serialiser;
    Frames frames;
    serialiser.addObserver(&frames);
    std::vector<std::uint8_t> message(40);
    for (std::uint32_t i = 0; frames.bytes.size() < (1u << 20); ++i) {
        // A received NMEA 2000 message (0x93) of 27 data bytes; the counter puts a DLE into
        // every sixteenth message.
        message[0] = 0x93;
        message[1] = static_cast<std::uint8_t>(message.size() - 2);
        for (std::size_t b = 2; b < message.size(); ++b)
            message[b] = static_cast<std::uint8_t>(i * 7 + b);
        ByteZoz m {};
        byteZozInitView(&m, message.data(), message.size());
        serialiser.serialise(&m);
    }
    return frames.bytes;
}

void BM_BdtpDeframe(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = traffic();
    const auto chunk = static_cast<std::size_t>(state.range(0));
    CommonLib::BDTPDeserialiser reader;
    Counter counter;
    reader.addObserver(&counter);
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            reader.deserialise(bytes.data() + at, std::min(chunk, bytes.size() - at));
    }
    benchmark::DoNotOptimize(counter.messages);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["messages"] = benchmark::Counter(static_cast<double>(counter.messages), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BdtpDeframe)->Arg(64)->Arg(4096);
