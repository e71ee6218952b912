// Reading a recorded log: the .ebl document is built from the file's bytes and every run of
// traffic goes through the serial deframer, as the replay of a recorded link does.
// Target: at least 200 MB/s of log.
//   BM_EblLoadDenseLog  a crafted 64 MiB log of one-byte runs between empty elements (the most
//                       runs a file can hold); counter "memory_per_file_byte" is what the
//                       document holds per byte of file. Target: at most 3.
//   BM_EblLoadCraftedFile  a crafted log file loaded from disk as a replay opens it: one-byte
//                       runs between empty elements (arg 0) or each after a time element of its
//                       own (arg 1), 192 MiB. Counter "peak_per_file_byte" is the rise of the
//                       process's peak resident memory over the load per byte of file.
//                       Target: at most 1.5.
#include "common/support/ByteZoz.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// The process's resident and peak resident memory in bytes (VmRSS, VmHWM).
std::size_t statusKiloBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoull(line.substr(prefix.size())) * 1024;
    return 0;
}

// Lets the peak start again from what the process holds now (Linux 4.0 and later).
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

std::filesystem::path writeCraftedLog(bool timed)
{
    const auto path = std::filesystem::temp_directory_path()
        / ("ebl_read_bench_" + std::to_string(::getpid()) + (timed ? "_timed.ebl" : "_dense.ebl"));
    std::vector<std::uint8_t> unit;
    std::vector<std::uint8_t> chunk;
    constexpr std::size_t kFileBytes = 192u * 1024 * 1024;
    std::ofstream out(path, std::ios::binary);
    std::uint64_t time = 10000;
    for (std::size_t written = 0; written < kFileBytes;) {
        chunk.clear();
        while (chunk.size() < 1024 * 1024) {
            if (timed) {
                // A time element, later each time, whose value holds no escape byte (its bytes
                // are base-192 digits from 0x20 up), then one traffic byte.
                unit = { 0x1B, 0x01, 0x03 };
                for (std::uint64_t i = 0, rest = time; i < 8; ++i, rest /= 192)
                    unit.push_back(static_cast<std::uint8_t>(0x20 + rest % 192));
                unit.insert(unit.end(), { 0x1B, 0x0A, 0x41 });
                ++time;
            } else {
                unit = { 0x41, 0x1B, 0x01, 0x1B, 0x0A };
            }
            chunk.insert(chunk.end(), unit.begin(), unit.end());
        }
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
    }
    return path;
}

void BM_EblLoadCraftedFile(benchmark::State& state)
{
    const auto path = writeCraftedLog(state.range(0) != 0);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    double peakPerByte = 0;
    for (auto _ : state) {
        QuorKitLib::EBLDoc doc;
        const std::size_t before = statusKiloBytes("VmRSS");
        if (!resetPeak()) {
            state.SkipWithError("peak memory cannot be reset");
            break;
        }
        doc.load(path.string());
        const std::size_t peak = statusKiloBytes("VmHWM");
        peakPerByte = static_cast<double>(peak - std::min(peak, before)) / fileBytes;
        benchmark::DoNotOptimize(doc.size());
    }
    std::filesystem::remove(path);
    state.counters["peak_per_file_byte"] = peakPerByte;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * static_cast<std::int64_t>(fileBytes)));
}
BENCHMARK(BM_EblLoadCraftedFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
