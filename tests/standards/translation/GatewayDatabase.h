#pragma once
// A gateway configuration database made by the builder with its product defaults, adjusted
// per test, and read back through a database access object as the engine reads it.

#include <cstdint>
#include <memory>
#include <vector>

#include "standards/database/DBBuilder.h"
#include "standards/translation/access/DBAccess.h"

namespace gatewaydb {

struct N2KSetting {
    std::uint32_t pgn;
    std::uint8_t rx;
    std::uint8_t tx;
    std::uint32_t period;
};

inline std::vector<std::uint8_t> image(
    const std::vector<N2KSetting>& settings = {}, std::uint32_t product = StandardsLib::DBTT_KTR_STANDARD)
{
    std::unique_ptr<StandardsLib::IDBBuilder> made = StandardsLib::DBBuilderFactory(product);
    auto* builder = dynamic_cast<StandardsLib::DBBuilder*>(made.get());
    builder->setClock([] { return 0x01DB000000000001ull; });
    builder->buildImage();
    for (const N2KSetting& s : settings)
        builder->setConversionN2K(s.pgn, s.rx, s.tx, s.period);
    builder->buildImage();
    std::vector<std::uint8_t> out;
    builder->serialise(0, out);
    return out;
}

inline std::unique_ptr<StandardsLib::DBAccess> access(
    const std::vector<N2KSetting>& settings = {}, std::uint32_t product = StandardsLib::DBTT_KTR_STANDARD)
{
    auto result = std::make_unique<StandardsLib::DBAccess>();
    const std::vector<std::uint8_t> bytes = image(settings, product);
    result->load(bytes.data(), bytes.size());
    return result;
}

} // namespace gatewaydb
