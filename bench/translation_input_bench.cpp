// The translation engine's NMEA 0183 input: recorded sentences parsed into the repository and
// the streams (target: 200,000 sentences a second), and AIS messages reassembled and decoded
// into AIS streams (target: 500,000 messages a second).
#include "standards/translation/ParserFixture.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/translation/ais/AISReassembly.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "standards/translation/harness/NMEASimulator.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sentences(const char* file)
{
    std::vector<std::string> lines;
    std::ifstream in(std::string(QUOR_DATA_DIR) + "/logs/n0183/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

void BM_SentenceInput(benchmark::State& state)
{
    std::vector<std::string> lines = sentences("instruments-plaka.log");
    const std::vector<std::string> more = sentences("converted-merrimac.log");
    lines.insert(lines.end(), more.begin(), more.end());
    ParserFixture f;
    std::size_t taken = 0;
    for (auto _ : state) {
        for (const std::string& s : lines)
            taken += f.input(s) == 0 ? 1 : 0;
        f.events.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    benchmark::DoNotOptimize(taken);
}
BENCHMARK(BM_SentenceInput)->Unit(benchmark::kMillisecond);

void BM_AISDecode(benchmark::State& state)
{
    std::vector<std::string> lines;
    for (const std::string& line : sentences("ais-gps-merrimac.log")) {
        if (line[0] == '!')
            lines.push_back(line);
    }
    // A message is one sentence, or the last of its sentences.
    std::size_t messages = 0;
    for (const std::string& line : lines)
        messages += line.compare(0, 9, "!AIVDM,2,") == 0 && line.compare(9, 2, "1,") == 0 ? 0 : 1;
    ParserFixture f;
    // The stream items go to a consumer that only counts them.
    std::size_t items = 0;
    Sink_setChannelCallback(
        &f.sink, kSinkChannelN183,
        [](void* user, std::uint32_t, std::uint32_t, const void*) { ++*static_cast<std::size_t*>(user); }, &items);
    for (auto _ : state) {
        for (const std::string& s : lines)
            f.input(s);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages));
    benchmark::DoNotOptimize(items);
}
BENCHMARK(BM_AISDecode)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Sentences in, PGNs out through the whole engine over a gateway database: every sentence is
// parsed, and after every ten of them a forced pass of the PGN scheduler builds every PGN the
// stored values allow (a gateway sends each PGN about once a second while some ten sentences
// a second come in).
void BM_SentenceToPgns(benchmark::State& state)
{
    std::vector<std::string> lines = sentences("instruments-plaka.log");
    const std::vector<std::string> more = sentences("converted-merrimac.log");
    lines.insert(lines.end(), more.begin(), more.end());
    std::unique_ptr<StandardsLib::DBAccess> db = gatewaydb::access({}, StandardsLib::DBTT_KTR_STANDARD);
    auto engine = std::make_unique<TranslationEngine>();
    std::size_t pgns = 0;
    TranslationEngine_init(
        engine.get(), db->n183Section(), db->n2kSection(), [](void*, N183Controller*) { }, nullptr,
        [](void* user, N2KController*) { ++*static_cast<std::size_t*>(user); }, &pgns);
    engine->n2kScheduler.force = 1;
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string& s : lines) {
            const ReceivedSentence received { 0, s.size(), s.size() + 1, s.c_str() };
            TranslationEngine_inputSentence(engine.get(), &received);
            if (++n % 10 == 0) {
                for (int guard = 0; guard < 10000 && !N2KScheduler_step(&engine->n2kScheduler); ++guard) { }
            }
        }
    }
    TranslationEngine_free(engine.get());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["pgns"] = static_cast<double>(pgns);
}
BENCHMARK(BM_SentenceToPgns)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The transmit-load estimate the configuration dialog makes: 10000 simulated milliseconds of a
// configuration (target: under a second). The largest configuration transmits every sentence
// the tables describe.
void BM_TransmitLoadEstimate(benchmark::State& state)
{
    ParserFixture everySentence;
    StandardsLib::DBAccess db;
    db.load(everySentence.bytes.data(), everySentence.bytes.size());
    std::uint32_t characters = 0;
    for (auto _ : state) {
        StandardsLib::NMEASimulator simulator(db);
        simulator.run(10000);
        characters = simulator.n183Characters();
    }
    state.counters["characters"] = characters;
}
BENCHMARK(BM_TransmitLoadEstimate)->Unit(benchmark::kMillisecond);

} // namespace
