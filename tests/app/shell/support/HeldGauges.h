#pragma once
// An engine monitor's database as a device may hold it, made with the program's own database
// builder: sender channels measuring a fluid level, each with a gauge curve under a key, as the
// engine monitor holds them whoever sent them.
#include "standards/database/DBBuilder.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/selectors/SelectGauge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ShellTest {

// A curve a sender channel holds (14 to 19 for G1 to G6) under its key.
struct HeldCurve_s {
    int channel;
    std::string key;
    std::vector<std::uint8_t> block;
};

// The database of an engine monitor whose channels given measure a fluid level of fuel, each with
// its curve; the other channels as they start.
inline std::shared_ptr<StandardsLib::IDBBuilder> engineMonitorHolding(const std::vector<HeldCurve_s>& curves)
{
    const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    for (const HeldCurve_s& curve : curves)
        for (QuorKitLib::IUiClient* group : held->getUiClients())
            for (QuorKitLib::IUiClient* control : group->children())
                if (control != nullptr && control->name() == "Parameter_" + std::to_string(curve.channel))
                    control->setText("Fluid Level", true);
    auto* inputs = dynamic_cast<StandardsLib::DBBuilder&>(*held).root().getAnlgIns("AnlgIns");
    for (const HeldCurve_s& curve : curves)
        inputs->input(curve.channel)->gauge()->showDeviceGauge(curve.key, curve.block);
    return held;
}

} // namespace ShellTest
