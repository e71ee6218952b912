// Speed of the gateway translation engine's NMEA 2000 side, on a gateway database made by the
// builder: decoding received messages (every message of the shared traffic logs) into the "n2k"
// repository, and building the periodic PGNs from values in "n183". Items are messages and
// PGNs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standards/database/DBBuilder.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "support/N2KLogReader.h"

namespace {

// Makes the product's database in memory: the image is built first, then serialised, and the
// access object loads those bytes.
std::unique_ptr<StandardsLib::DBAccess> gatewayAccess(std::uint32_t product)
{
    std::unique_ptr<StandardsLib::IDBBuilder> builder = StandardsLib::DBBuilderFactory(product);
    builder->buildImage();
    std::vector<std::uint8_t> image;
    builder->serialiseImage(0, image);
    auto access = std::make_unique<StandardsLib::DBAccess>();
    access->load(image.data(), image.size());
    return access;
}

const std::vector<n2klog::Message>& allMessages()
{
    // Read on the first call and kept, so the logs are not read again when the library reruns the
    // benchmark function to settle its iteration count.
    static const std::vector<n2klog::Message> messages = [] {
        std::vector<n2klog::Message> all;
        for (const char* name : { "candumpSample1.txt", "candumpSample3.txt", "candump-fast.txt",
                 "ais-over-n2k-candump.log", "susteranna2020.raw" }) {
            std::string path(QUOR_DATA_DIR);
            path.append("/logs/n2k/").append(name);
            const auto some = n2klog::readLog(path);
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }();
    return messages;
}

// user is the address given as the last argument of TranslationEngine_init. The cast is unchecked,
// so that argument must point to a std::int64_t that lives as long as the engine can call back.
void countPgn(void* user, N2KController*)
{
    ++*static_cast<std::int64_t*>(user);
}

void ignoreSentence(void*, N183Controller*) { }

void BM_DecodeReceivedMessages(benchmark::State& state)
{
    // Declared before the engine and so destroyed after it; the engine is set up on sections taken
    // from this object.
    auto access = gatewayAccess(StandardsLib::DBTT_KTR_AIS);
    auto engine = std::make_unique<TranslationEngine>();
    std::int64_t pgns = 0;
    TranslationEngine_init(
        engine.get(), access->n183Section(), access->n2kSection(), ignoreSentence, nullptr, countPgn, &pgns);
    const auto& messages = allMessages();
    std::int64_t decoded = 0;
    for (auto _ : state) {
        for (const n2klog::Message& m : messages) {
            const N2KPayload payload { 0, m.pgn, m.priority, m.source, m.destination,
                static_cast<std::uint32_t>(m.data.size()), kN2KPayloadCapacity, m.data.data() };
            TranslationEngine_inputN2K(engine.get(), &payload);
        }
        decoded += static_cast<std::int64_t>(messages.size());
    }
    state.SetItemsProcessed(decoded);
    TranslationEngine_free(engine.get());
}
BENCHMARK(BM_DecodeReceivedMessages)->Unit(benchmark::kMillisecond);

// Puts one value into n183 in three steps: number is scaled for its type, stored under its
// reference, then committed. The commit names only the type, not the reference.
void store(TranslationEngine* engine, std::int32_t type, std::uint8_t reference, double number)
{
    FieldValue v {};
    repositoryScaleValue(&v, type, number);
    Repos_store(&engine->n183, static_cast<std::uint32_t>(type), reference, 0, &v, 0);
    Repos_commitShadow(&engine->n183, type);
}

void BM_BuildPeriodicPgns(benchmark::State& state)
{
    auto access = gatewayAccess(StandardsLib::DBTT_KTR_STANDARD);
    auto engine = std::make_unique<TranslationEngine>();
    std::int64_t pgns = 0;
    TranslationEngine_init(
        engine.get(), access->n183Section(), access->n2kSection(), ignoreSentence, nullptr, countPgn, &pgns);
    store(engine.get(), RD_LatitudeWGS84, 0, 51.5);
    store(engine.get(), RD_LongitudeWGS84, 0, -1.25);
    store(engine.get(), RD_COG, 0, 1.5);
    store(engine.get(), RD_SOG, 0, 3.25);
    store(engine.get(), RD_HeadingSensor, 0, 1.25);
    // A second value of the same type, told apart from the first by its reference number.
    store(engine.get(), RD_HeadingSensor, 1, 1.3);
    store(engine.get(), RD_WaterDepth, 0, 12.5);
    store(engine.get(), RD_SpeedWaterReferenced, 0, 2.75);
    store(engine.get(), RD_WindSpeed, 2, 7.5);
    store(engine.get(), RD_WindDirection, 2, 0.75);
    N2KScheduler* scheduler = &engine->n2kScheduler;
    // With force set, a pass builds every PGN the stored values allow, so the values have to be in
    // place before the loop.
    scheduler->force = 1;
    for (auto _ : state) {
        // One iteration is one whole pass: the scheduler is stepped until it returns nonzero.
        while (!N2KScheduler_step(scheduler)) { }
    }
    // Counted by countPgn as the PGNs come out, so the rate is per PGN and not per pass or step.
    state.SetItemsProcessed(pgns);
    TranslationEngine_free(engine.get());
}
BENCHMARK(BM_BuildPeriodicPgns);

} // namespace
