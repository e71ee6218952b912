// Configuration database images of each kind: the engine monitor with every analogue input,
// the AIS gateway, and the full gateway (every PGN and sentence element, the largest product):
//   BM_BuildImage      the component tree written into the image
//   BM_SerialiseImage  the 8192-byte form with its CRC word
//   BM_ParseImage      an 8192-byte image loaded back into a builder (CRC, blocks, tree)
//   BM_ReadSections    the readers and section views over an image: every PGN and sentence
//                      found by its key (target: a full image under 100 us)

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "standards/database/DBBuilder.h"
#include "standards/database/DBSections.h"

using namespace StandardsLib;

namespace {

std::unique_ptr<DBBuilder> builderOf(std::uint32_t type)
{
    std::unique_ptr<DBBuilder> builder;
    if (type == DBTT_ZAV)
        builder = std::make_unique<DBBuilderN2KAnlg>(type, "DefaultN2KAnlg");
    else
        builder = std::make_unique<DBBuilderTranslate>(type);
    return builder;
}

std::vector<std::uint8_t> imageOf(DBBuilder& builder)
{
    std::vector<std::uint8_t> out;
    builder.serialise(0, out);
    return out;
}

void BM_BuildImage(benchmark::State& state)
{
    auto builder = builderOf(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        builder->buildImage();
        benchmark::DoNotOptimize(builder->usedSize());
    }
    state.counters["bytes"] = builder->usedSize();
}

void BM_SerialiseImage(benchmark::State& state)
{
    auto builder = builderOf(static_cast<std::uint32_t>(state.range(0)));
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        builder->serialise(0, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ParseImage(benchmark::State& state)
{
    auto builder = builderOf(static_cast<std::uint32_t>(state.range(0)));
    const std::vector<std::uint8_t> image = imageOf(*builder);
    for (auto _ : state)
        benchmark::DoNotOptimize(builder->loadFromBytes(image));
}

void BM_ReadSections(benchmark::State& state)
{
    auto builder = builderOf(static_cast<std::uint32_t>(state.range(0)));
    if (state.range(1) != 0) {
        builder->enableAll();
        builder->buildImage();
    }
    const std::vector<std::uint8_t> image = imageOf(*builder);
    const auto length = static_cast<std::uint32_t>(image.size());
    for (auto _ : state) {
        std::uint32_t type = 0;
        const std::uint8_t* database = nullptr;
        DBImage_detectType(image.data(), length, &type, &database);
        DBN2KView n2k {};
        DBN183View n183 {};
        DBImage_readN2K(&n2k, image.data(), length, type);
        DBImage_readN183(&n183, image.data(), length, type);
        std::uint32_t found = 0;
        for (std::uint32_t i = 0; const std::uint8_t* pgn = N2KSection_pgnAt(&n2k, i); ++i)
            found += N2KSection_findPGN(&n2k, dbReadU32(pgn)) != nullptr;
        for (std::uint32_t i = 0; const std::uint8_t* sentence = N183Section_sentenceAt(&n183, i); ++i)
            found += N183Section_fieldSpan(&n183, sentence);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(DBImage_checkCrc(image.data(), length));
    }
}

} // namespace

BENCHMARK(BM_BuildImage)->Arg(DBTT_ZAV)->Arg(DBTT_KTR_AIS)->Arg(DBTT_KTR_FULL);
BENCHMARK(BM_SerialiseImage)->Arg(DBTT_ZAV)->Arg(DBTT_KTR_AIS)->Arg(DBTT_KTR_FULL);
BENCHMARK(BM_ParseImage)->Arg(DBTT_ZAV)->Arg(DBTT_KTR_AIS)->Arg(DBTT_KTR_FULL);
// Arguments: product, every element enabled. A gateway with every element enabled does not fit
// the flash; the full gateway's own defaults are the largest image that does.
BENCHMARK(BM_ReadSections)->Args({ DBTT_ZAV, 1 })->Args({ DBTT_KTR_FULL, 0 });
