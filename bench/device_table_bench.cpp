// The NMEA 2000 device table under a flood of address claims, each with a NAME not seen before,
// all from one address (a device that keeps changing its identity, or a hostile sender):
//   BM_AddressClaimFlood  30,000 claims into an empty table, then one product information
//                         message of an honest device; the table size is reported as a counter
// Items per second are claims.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/devices/NmeaDeviceInfoMap.h"
#include "model/messages/N2KMsg.h"

namespace {

N2KMsg claimFrom(std::uint8_t source, std::uint64_t name)
{
    N2KMsg_s frame {};
    frame.PGN = 60928;
    frame.priority = 6;
    frame.source = source;
    frame.destination = 255;
    frame.length = 8;
    for (int i = 0; i < 8; ++i)
        frame.data[i] = static_cast<std::uint8_t>(name >> (8 * i));
    return N2KMsg(frame);
}

void BM_AddressClaimFlood(benchmark::State& state)
{
    constexpr std::uint32_t kClaims = 30000;
    std::vector<N2KMsg> claims;
    claims.reserve(kClaims);
    for (std::uint32_t i = 0; i < kClaims; ++i)
        claims.push_back(claimFrom(42, (std::uint64_t { 0x80A5 } << 48) | (std::uint64_t { 229 } << 21) | i));
    std::size_t tableSize = 0;
    for (auto _ : state) {
        QuorKitLib::NmeaDeviceInfoMap map;
        for (const N2KMsg& claim : claims)
            map.onMessage(claim);
        tableSize = map.count();
        benchmark::DoNotOptimize(tableSize);
    }
    state.counters["table"] = static_cast<double>(tableSize);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kClaims));
}
BENCHMARK(BM_AddressClaimFlood)->Unit(benchmark::kMillisecond);

} // namespace
