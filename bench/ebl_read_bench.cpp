// Reading a recorded log: the .ebl document is built from the file's bytes and every run of
// traffic goes through the serial deframer, as the replay of a recorded link does.
// Target: at least 200 MB/s of log.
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

} // namespace
