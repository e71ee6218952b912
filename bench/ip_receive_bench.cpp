// The IP receive path (reader, stream and front ends of an IP device's link) under hostile
// input: an extension chain that never ends and random bytes, fed in the TCP reader's 1,500-byte
// chunks. The cost per MiB must not grow with the input (the path is linear), and what the
// reader carries from chunk to chunk must stay within one frame, however much arrives.
#include "runtime/core/ethernet/BoostTCPClient.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/modes/IpModes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One frame header whose extension word announces a block, then 4-byte blocks that each
// announce another.
Bytes endlessChain(std::size_t size)
{
    Bytes bytes { 'Q', 'V', 'N', '1', 0, 1, 2, 0, 0, 0, 0, 0 };
    bytes.reserve(size);
    while (bytes.size() < size) {
        const std::uint8_t block[4] = { 0x02, 0x00, 0x04, 0x00 };
        bytes.insert(bytes.end(), block, block + 4);
    }
    return bytes;
}

Bytes randomBytes(std::size_t size)
{
    Bytes bytes(size);
    std::uint32_t state = 7;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

void feed(benchmark::State& state, const Bytes& bytes)
{
    constexpr std::size_t chunk = DeviceLib::BoostTCPClient::kReadBufferSize;
    std::size_t mostCarried = 0;
    for (auto _ : state) {
        QCCompLib::Encrypt encrypt;
        QCCompLib::RemoteViaIP link("10.0.0.20", 50152, &encrypt);
        link.attach(nullptr, "");
        auto* reader = dynamic_cast<CommonLib::IPDeserialiser*>(link.getDeserialiser());
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            reader->deserialise(bytes.data() + at, std::min(chunk, bytes.size() - at));
            mostCarried = std::max(mostCarried, reader->carriedBytes());
        }
        link.detach(nullptr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["carried_bytes_max"] = static_cast<double>(mostCarried);
}

constexpr std::size_t kMiB = 1024 * 1024;

void BM_IpReceiveEndlessExtensionChain(benchmark::State& state)
{
    feed(state, endlessChain(static_cast<std::size_t>(state.range(0)) * kMiB));
}
BENCHMARK(BM_IpReceiveEndlessExtensionChain)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond);

void BM_IpReceiveRandomBytes(benchmark::State& state)
{
    feed(state, randomBytes(static_cast<std::size_t>(state.range(0)) * kMiB));
}
BENCHMARK(BM_IpReceiveRandomBytes)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond);

} // namespace
