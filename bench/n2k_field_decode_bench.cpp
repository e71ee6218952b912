// Decoding speed of the NMEA 2000 tables over every frame of the shared traffic logs: the PGN
// lookup, the walk over the PGN's field rows and the decode of each field's value (and, in the
// second benchmark, its text). Items are fields.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/N2KFieldWalk.h"
#include "support/N2KLogReader.h"

namespace {

// The first call reads and joins the logs; later calls return the same vector. Each benchmark
// calls this before its timed loop, so file reading stays out of the measured time.
const std::vector<n2klog::Message>& allMessages()
{
    static const std::vector<n2klog::Message> messages = [] {
        // The flag is handed to the log reader: true marks a log whose 8-byte lines of fast-packet
        // PGNs are frames and not whole messages.
        const std::pair<const char*, bool> logs[] = {
            { "candumpSample1.txt", false },
            { "candumpSample3.txt", false },
            { "candump-fast.txt", false },
            { "ais-over-n2k-candump.log", false },
            { "susteranna2020.raw", false },
            { "sample-fast.raw", true },
        };
        std::vector<n2klog::Message> all;
        for (const auto& [name, rawFrames] : logs) {
            const auto some = n2klog::readLog(std::string(QUOR_DATA_DIR) + "/logs/n2k/" + name, rawFrames);
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }();
    return messages;
}

void BM_DecodeFieldValues(benchmark::State& state)
{
    const auto& messages = allMessages();
    std::int64_t fields = 0;
    for (auto _ : state) {
        for (const n2klog::Message& m : messages) {
            n2kwalk::walk(
                m.pgn, m.data.data(), static_cast<std::uint32_t>(m.data.size()), [&](const n2kwalk::Field& f) {
                    // Marks the decoded value as used, since otherwise the compiler could drop
                    // work whose result nobody reads.
                    benchmark::DoNotOptimize(f.value.value);
                    ++fields;
                });
        }
    }
    // The total over all iterations, from which the library derives the rate; the counter below
    // holds the size of one pass.
    state.SetItemsProcessed(fields);
    state.counters["messages"] = static_cast<double>(messages.size());
}
BENCHMARK(BM_DecodeFieldValues)->Unit(benchmark::kMillisecond);

void BM_DecodeFieldTexts(benchmark::State& state)
{
    const auto& messages = allMessages();
    std::int64_t fields = 0;
    for (auto _ : state) {
        for (const n2klog::Message& m : messages) {
            const auto length = static_cast<std::uint32_t>(m.data.size());
            n2kwalk::walk(m.pgn, m.data.data(), length, [&](const n2kwalk::Field& f) {
                // The payload goes in again beside the field. A new string is made and released
                // for each field, so that cost is part of the measured time.
                std::string text = n2kwalk::fieldText(f, m.data.data(), length);
                benchmark::DoNotOptimize(text.data());
                ++fields;
            });
        }
    }
    state.SetItemsProcessed(fields);
}
BENCHMARK(BM_DecodeFieldTexts)->Unit(benchmark::kMillisecond);

void BM_FindPGN(benchmark::State& state)
{
    const auto& messages = allMessages();
    std::int64_t lookups = 0;
    for (auto _ : state) {
        for (const n2klog::Message& m : messages)
            benchmark::DoNotOptimize(LibN2K_findPGNIndex(m.pgn));
        // Added once per pass, so that counting adds next to nothing to the time of the lookups.
        lookups += static_cast<std::int64_t>(messages.size());
    }
    state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_FindPGN);

} // namespace
