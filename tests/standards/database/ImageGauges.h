#pragma once
#include "standards/database/DBBuilder.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBSections.h"
#include "standards/database/FakeGauges.h"
#include "standards/database/selectors/SelectGauge.h"

#include <cstdint>
#include <memory>
#include <vector>

// The gauge block of a sender channel's configuration record in a database image (from record
// byte 8 to its key's end); empty when there is none.
inline std::vector<std::uint8_t> gaugeBlockIn(const std::vector<std::uint8_t>& image, int channel)
{
    DBAnlg view;
    if (view.load(image.data(), static_cast<std::uint32_t>(image.size())) != 0)
        return {};
    for (std::uint32_t i = 0; i < view.inputCount(); ++i) {
        const std::uint8_t* input = view.inputEntry(i);
        if (input != nullptr && input[0] == channel) {
            const std::uint8_t* config = view.configEntry(input[7]);
            return QuorKitLib::SelectGauge::gaugeBlockOf(config, view.configRoom(config))
                .value_or(std::vector<std::uint8_t>());
        }
    }
    return {};
}

// An engine monitor's database as a program with another gauge catalogue makes it: G1 with that
// catalogue's curve "THEIR_CURVE" (an engine temperature sender of the points given), the
// other channels as they start. The source given is installed again before it returns.
inline std::unique_ptr<StandardsLib::IDBBuilder> engineMonitorWithTheirCurve(
    std::shared_ptr<const StandardsLib::IGaugeCatalogueSource> ours, int points)
{
    auto theirs = std::make_shared<FakeGaugeSource>();
    theirs->builtIn.push_back(std::make_shared<FakeGauge>("THEIR_CURVE", "Theirs, Temperature", 37, false, points));
    StandardsLib::installGaugeCatalogueSource(theirs);
    auto builder = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    StandardsLib::installGaugeCatalogueSource(std::move(ours));
    auto* inputs = dynamic_cast<StandardsLib::DBBuilder&>(*builder).root().getAnlgIns("AnlgIns");
    inputs->input(14)->gauge()->select("THEIR_CURVE");
    return builder;
}
