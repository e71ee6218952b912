// The bundled NMEA 2000 logs decoded end to end as the message windows show them: every line of
// the logs (CAN frames, and whole messages where a log holds them), its fast packets reassembled,
// each message's field list decoded and every field's value text made.
//
// BM_LogDecodeWithTexts reports messages per second through the whole road and the cost split
// by stage, as CPU nanoseconds per message and as a share of the whole:
//   reassembly  CAN frames into whole messages (the logs' reader; a gateway delivers them whole)
//   fields      the N2KMsg and its field list: PGN lookup, field walk, groups, group functions
//   texts       every field's value decoded and turned into its text
// The stages run one after the other over batches of messages, so that each stage's thread CPU
// time is read once per stage and batch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "model/messages/N2KMsg.h"
#include "support/N2KLogReader.h"

namespace {

struct LogLines {
    bool plainTextFrames; // the log's 8-byte lines of fast-packet PGNs are frames
    std::vector<n2klog::Line> lines;
};

const std::vector<LogLines>& bundledLogs()
{
    static const std::vector<LogLines> logs = [] {
        const std::pair<const char*, bool> names[] = {
            { "candumpSample1.txt", false },
            { "candumpSample3.txt", false },
            { "candump-fast.txt", false },
            { "ais-over-n2k-candump.log", false },
            { "susteranna2020.raw", false },
            { "sample-fast.raw", true },
        };
        std::vector<LogLines> out;
        for (const auto& [name, frames] : names)
            out.push_back({ frames, n2klog::readLines(std::string(QUOR_DATA_DIR) + "/logs/n2k/" + name, frames) });
        return out;
    }();
    return logs;
}

double threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

N2KMsg_s frameOf(const n2klog::Message& m)
{
    N2KMsg_s frame {};
    frame.PGN = m.pgn;
    frame.priority = m.priority;
    frame.source = m.source;
    frame.destination = m.destination;
    frame.length = static_cast<std::uint32_t>(std::min<std::size_t>(m.data.size(), 223));
    std::copy(m.data.begin(), m.data.begin() + frame.length, frame.data);
    return frame;
}

// Messages taken through the stages together: about what the live data tables take in at one
// timer tick at full bus load.
constexpr std::size_t kMessagesPerBatch = 256;

struct Stages {
    double reassembly = 0, fields = 0, texts = 0; // thread CPU nanoseconds
    std::size_t messages = 0, fieldCount = 0, textBytes = 0;
};

// The batch's messages made and decoded (the messages of the batch before are released first),
// then every field's text.
void decodeBatch(const std::vector<N2KMsg_s>& frames, std::vector<N2KMsg>& messages, Stages& stages)
{
    const double t0 = threadCpuNanoseconds();
    messages.clear();
    for (const N2KMsg_s& frame : frames) {
        messages.emplace_back(frame);
        stages.fieldCount += messages.back().fieldCount();
    }
    const double t1 = threadCpuNanoseconds();
    for (N2KMsg& message : messages) {
        const unsigned count = message.fieldCount();
        for (unsigned i = 0; i < count; ++i)
            stages.textBytes += message.fieldAt(i)->valueText(false).size();
    }
    const double t2 = threadCpuNanoseconds();
    stages.fields += t1 - t0;
    stages.texts += t2 - t1;
    stages.messages += frames.size();
}

void BM_LogDecodeWithTexts(benchmark::State& state)
{
    const std::vector<LogLines>& logs = bundledLogs();
    std::vector<N2KMsg_s> frames;
    frames.reserve(kMessagesPerBatch);
    std::vector<N2KMsg> messages;
    messages.reserve(kMessagesPerBatch);
    Stages stages;
    std::size_t messagesPerPass = 0;

    for (auto _ : state) {
        const std::size_t before = stages.messages;
        for (const LogLines& log : logs) {
            n2klog::Reassembler reassembler; // a log is one bus
            n2klog::Message m;
            double t0 = threadCpuNanoseconds();
            for (const n2klog::Line& line : log.lines) {
                if (!n2klog::assemble(reassembler, line, m))
                    continue;
                frames.push_back(frameOf(m));
                if (frames.size() == kMessagesPerBatch) {
                    stages.reassembly += threadCpuNanoseconds() - t0;
                    decodeBatch(frames, messages, stages);
                    frames.clear();
                    t0 = threadCpuNanoseconds();
                }
            }
            stages.reassembly += threadCpuNanoseconds() - t0;
            decodeBatch(frames, messages, stages);
            frames.clear();
        }
        messagesPerPass = stages.messages - before;
    }
    benchmark::DoNotOptimize(stages.textBytes);

    const double perMessage = stages.messages != 0 ? 1.0 / static_cast<double>(stages.messages) : 0.0;
    const double whole = stages.reassembly + stages.fields + stages.texts;
    state.SetItemsProcessed(static_cast<std::int64_t>(stages.messages));
    state.counters["messages"] = static_cast<double>(messagesPerPass);
    state.counters["fields_per_msg"] = static_cast<double>(stages.fieldCount) * perMessage;
    state.counters["reassembly_ns"] = stages.reassembly * perMessage;
    state.counters["fields_ns"] = stages.fields * perMessage;
    state.counters["texts_ns"] = stages.texts * perMessage;
    if (whole > 0) {
        state.counters["reassembly_%"] = 100.0 * stages.reassembly / whole;
        state.counters["fields_%"] = 100.0 * stages.fields / whole;
        state.counters["texts_%"] = 100.0 * stages.texts / whole;
    }
}
BENCHMARK(BM_LogDecodeWithTexts)->Unit(benchmark::kMillisecond);

} // namespace
