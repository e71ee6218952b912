// Reading a recorded log: the .ebl document is built from the file's bytes and every run of
// traffic goes through the serial deframer, as the replay of a recorded link does.
// Target: at least 200 MB/s of log.
//   BM_EblLoadDenseLog  a crafted 64 MiB log of one-byte runs between empty elements (the most
//                       runs a file can hold); counter "memory_per_file_byte" is what the
//                       document holds per byte of file. Target: at most 3.
#include "common/support/ByteZoz.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Counter : CommonLib::IDeserialiserObserver {
    std::size_t messages = 0;
    void onDeserialiseError(int) override { }
    void onRaw(const ByteZoz*) override { }
    void onMessage(ByteZoz*, std::uint8_t, bool) override { ++messages; }
};

// The bundled recording, repeated to about 16 MB so a pass is long enough to time.
const std::vector<std::uint8_t>& logBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        // Beside this folder in the source tree.
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "recordings"
            / "susteranna2020.ebl";
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::uint8_t> out;
        while (!one.empty() && out.size() < 16u * 1024 * 1024)
            out.insert(out.end(), one.begin(), one.end());
        return out;
    }();
    return bytes;
}

void BM_EblReadAndDeframe(benchmark::State& state)
{
    const auto& bytes = logBytes();
    if (bytes.empty()) {
        state.SkipWithError("recording not found");
        return;
    }
    for (auto _ : state) {
        QuorKitLib::EBLDoc doc;
        doc.loadBytes(bytes.data(), bytes.size());
        CommonLib::BDTPDeserialiser deframer;
        Counter counter;
        deframer.addObserver(&counter);
        for (auto it = doc.begin(); it != doc.end(); ++it)
            deframer.deserialise(it->data(), it->length());
        benchmark::DoNotOptimize(counter.messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EblReadAndDeframe)->Unit(benchmark::kMillisecond);

void BM_EblLoadDenseLog(benchmark::State& state)
{
    const std::uint8_t run[] = { 0x41, 0x1B, 0x01, 0x1B, 0x0A };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(64u * 1024 * 1024);
    while (bytes.size() + sizeof run <= 64u * 1024 * 1024)
        bytes.insert(bytes.end(), run, run + sizeof run);
    double perByte = 0;
    for (auto _ : state) {
        QuorKitLib::EBLDoc doc;
        doc.loadBytes(bytes.data(), bytes.size());
        perByte = static_cast<double>(doc.memoryUsed()) / static_cast<double>(bytes.size());
        benchmark::DoNotOptimize(doc.size());
    }
    state.counters["memory_per_file_byte"] = perByte;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EblLoadDenseLog)->Unit(benchmark::kMillisecond);

} // namespace
