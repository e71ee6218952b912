// The traffic log writer as a port uses it: every received chunk goes through writeBytes (or
// byte by byte through writeByte) while the writer thread takes the log to a file.
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/core/ebl/EblFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::uint8_t> serialTraffic(std::size_t size)
{
    // NMEA 0183 lines and BDTP-like bytes, escape bytes included, so every placement rule runs.
    const std::string line = "$IIVHW,,T,,M,06.11,N,11.31,K*51\r\n";
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        const std::uint8_t frame[] = { 0x10, 0x02, 0x93, 0x1B, 0x05, 0x10, 0x10, 0x44, 0x10, 0x03 };
        bytes.insert(bytes.end(), std::begin(frame), std::end(frame));
    }
    bytes.resize(size);
    return bytes;
}

std::string logName()
{
    return (std::filesystem::temp_directory_path() / ("ebl-bench-" + std::to_string(::getpid()))).string();
}

// What a write call costs the port's thread. The log is closed and reopened (outside the timing)
// before its buffers could fill, so no byte is ever lost and the loss path is never timed.
void runWrites(benchmark::State& state, bool bytewise)
{
    const std::string name = logName();
    const std::vector<std::uint8_t> chunk = serialTraffic(static_cast<std::size_t>(state.range(0)));
    QCCompLib::EblFile log("EblBench");
    if (log.open(name.c_str()) != 0) {
        state.SkipWithError("cannot open the log");
        return;
    }
    const TickSimulation time;
    std::uint32_t tick = 1;
    std::size_t sinceOpen = 0;
    std::uint64_t lost = 0;
    for (auto _ : state) {
        QCCompLib::setSystemTicks(++tick);
        if (bytewise) {
            for (std::uint8_t b : chunk)
                log.writeByte(b);
        } else {
            log.writeBytes(chunk.data(), chunk.size());
        }
        sinceOpen += chunk.size();
        if (sinceOpen + chunk.size() > QCCompLib::EblFile::kBufferCapacity / 2) {
            state.PauseTiming();
            log.close();
            lost += log.bytesLost();
            log.open(name.c_str());
            sinceOpen = 0;
            state.ResumeTiming();
        }
    }
    log.close();
    lost += log.bytesLost();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
    state.counters["lost"] = static_cast<double>(lost);
    std::filesystem::remove(name + ".ebl");
}

// How fast the writer thread takes a log to disk while the port writes as fast as it can:
// "to_disk" is the rate of bytes written; bytes beyond it are lost and counted.
void runSaturated(benchmark::State& state)
{
    const std::string name = logName();
    const std::vector<std::uint8_t> chunk = serialTraffic(4096);
    QCCompLib::EblFile log("EblBench");
    if (log.open(name.c_str()) != 0) {
        state.SkipWithError("cannot open the log");
        return;
    }
    for (auto _ : state)
        log.writeBytes(chunk.data(), chunk.size());
    log.close();
    state.counters["to_disk"]
        = benchmark::Counter(static_cast<double>(log.bytesWritten()), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(log.bytesLost());
    std::filesystem::remove(name + ".ebl");
}

void BM_EblWriteBytes(benchmark::State& state)
{
    runWrites(state, false);
}
void BM_EblWriteByte(benchmark::State& state)
{
    runWrites(state, true);
}
void BM_EblWriterThroughput(benchmark::State& state)
{
    runSaturated(state);
}

} // namespace

BENCHMARK(BM_EblWriteBytes)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_EblWriteByte)->Arg(4096);
BENCHMARK(BM_EblWriterThroughput)->MinTime(1.0)->UseRealTime();
