/*
 * Turns a gateway configuration into an estimated line load, shown as text. Each refresh reads the
 * baud rate, builds and serialises the database image, runs the simulator over it and converts the
 * character count to a percentage. The text is set last, so a failure on the way leaves the old
 * one standing.
 */
#include "standards/database/selectors/TransmitLoad.h"

#include "common/errors/QuorErr.h"
#include "standards/database/DBBuilder.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/harness/NMEASimulator.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace QuorKitLib {

TransmitLoad::TransmitLoad(std::string label, unsigned initial, int minimum, int maximum, IUiClient* baudSelector,
    IUiClient* watched, StandardsLib::IDBBuilder* builder)
    : SelectProgress(std::move(label), initial, minimum, maximum)
    , baudSelector_(baudSelector)
    , watched_(watched)
    , builder_(builder)
{
}

TransmitLoad::~TransmitLoad()
{
    // UiReflect remembers only the client attached last, so its destructor could leave just one
    // list; both are left here. Both clients must still exist at this point, though either may be
    // null.
    for (IUiClient* client : { baudSelector_, watched_ })
        if (auto* base = dynamic_cast<UiClientBase*>(client))
            base->removeReflector(this);
}

void TransmitLoad::refresh(std::size_t)
{
    // Counts every call, including those that return early or throw.
    ++refreshCount_;
    const std::string baudText = baudSelector_ != nullptr ? baudSelector_->getText() : std::string();
    if (builder_ == nullptr)
        return;
    // No rate chosen (a configuration that leaves the gateway's own): nothing to load.
    if (baudText.empty()) {
        setText("0", true);
        return;
    }
    builder_->buildImage();
    std::vector<std::uint8_t> image;
    const int built = builder_->serialiseImage(0, image);
    if (built != 0)
        throw CommonLib::QuorErr(built, "The database image could not be built", "TransmitLoad::refresh");
    StandardsLib::DBAccessBuilder access(image.data(), image.size());
    StandardsLib::NMEASimulator simulator(access.access());
    const int ran = simulator.run(kSimulatedTicks);
    if (ran != 0)
        throw CommonLib::QuorErr(ran, "The translation simulation did not complete", "TransmitLoad::refresh");
    // std::stod itself throws when the text does not start with a number.
    const double baud = std::stod(baudText);
    // A baud text of 0 (or below) would divide the load into infinity.
    if (!(baud > 0) || !std::isfinite(baud))
        throw std::invalid_argument("TransmitLoad::refresh - the baud rate is not a positive number: " + baudText);
    char text[64];
    // With 3840 characters at 38400 baud the text is "10.000000".
    std::snprintf(text, sizeof text, "%f", StandardsLib::NMEASimulator::loadPercent(simulator.n183Characters(), baud));
    setText(text, true);
}

} // namespace QuorKitLib
