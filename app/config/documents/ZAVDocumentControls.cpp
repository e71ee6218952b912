#include "app/config/documents/ZAVDocumentControls.h"

#include "app/config/documents/SelectorValues.h"
#include "model/devices/NMEADeviceInfo.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectGauge.h"

#include <stdexcept>

ZAVDocumentControls::ZAVDocumentControls(
    std::string description, std::string name, std::uint64_t deviceId, bool synchronised, int translateType)
    : DocumentControls(std::move(description), std::move(name), 3, deviceId, synchronised, translateType)
{
}

namespace {

// The engine monitor's gauge selectors among the described controls.
template <typename Use> void forEachGauge(const DocumentControls& document, Use use)
{
    for (QuorKitLib::IUiClient* client : document.describedControls())
        if (const auto* gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(client))
            use(*gauge);
}

} // namespace

std::string ZAVDocumentControls::unlistedGaugesText() const
{
    std::string lines;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (!gauge.showsUnlistedGauge())
            return;
        const std::string named = "'" + shownValue(gauge.getText()) + "'";
        const std::vector<std::uint8_t>* block = gauge.keptDeviceBlock();
        lines += "\n" + pageLabel(gauge) + ": ";
        if (block == nullptr)
            lines += named
                + ", which is not in this computer's catalogue (a custom gauge: import it with the "
                  "Custom Gauge Manager). The configuration does not hold its curve: it cannot be sent "
                  "until the gauge is there or another is chosen.";
        else if (QuorKitLib::SelectGauge::isCustomBlock(*block))
            lines += "the custom gauge " + named
                + ", which is not in this computer's catalogue (import it with the "
                  "Custom Gauge Manager to choose or change it). The configuration "
                  "holds its curve, which a send writes as it stands.";
        else
            lines += named
                + ", a curve this program does not list. The configuration holds it as the device "
                  "gave it, and a send writes it as it stands.";
    });
    return lines.empty() ? lines : "The configuration names gauges that this computer does not have:" + lines;
}

bool ZAVDocumentControls::acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device)
{
    std::string lacking;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (gauge.lacksItsCurve())
            lacking += "\n" + pageLabel(gauge) + ": '" + shownValue(gauge.getText()) + "'";
    });
    if (!lacking.empty())
        throw std::runtime_error("The configuration cannot be sent: it names gauges that this computer does not "
                                 "have and does not hold their curves. Import them with the Custom Gauge Manager "
                                 "or choose other gauges first."
            + lacking);
    if (!getBuilder().usesCustomGauge())
        return true;
    if (device && device->isConfigurable() && device->productInfoState() >= kProductInfoKnown
        && device->productInfo().firmwareVersionCode() >= kCustomGaugeFirmware)
        return true;
    throw std::runtime_error("As at least one Custom Gauge selected in configuration, device '"
        + (device ? device->modelAndSerial() : std::string()) + "' requires its firmware to be updated to v1.010 or "
        + "higher before it can accept this configuration");
}
