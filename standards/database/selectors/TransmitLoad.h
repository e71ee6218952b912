#pragma once
#include "standards/database/ui/SelectProgress.h"

#include <string>

namespace StandardsLib {
class IDBBuilder;
}

namespace QuorKitLib {

// The estimated NMEA 0183 transmit load of a gateway database at the chosen baud rate, in per
// cent of the line: the database is built, its translation simulated for 10000 ticks, and the
// characters written x 100 / the baud rate shown as "%f". Attached by its creator to the baud
// selector and the base-configuration button; it leaves both when it goes.
class TransmitLoad : public SelectProgress {
public:
    static constexpr std::uint32_t kSimulatedTicks = 10000;

    TransmitLoad(std::string label, unsigned initial, int minimum, int maximum, IUiClient* baudSelector,
        IUiClient* watched, StandardsLib::IDBBuilder* builder);
    ~TransmitLoad() override;

    // 0 where no baud rate is chosen; std::invalid_argument for a baud text that is no positive
    // number, QuorErr when the simulation does not complete; the text then stays as it was.
    void refresh(std::size_t index) override;
    // Estimates made so far.
    int refreshCount() const { return refreshCount_; }

private:
    IUiClient* baudSelector_;
    IUiClient* watched_;
    StandardsLib::IDBBuilder* builder_;
    int refreshCount_ = 0;
};

} // namespace QuorKitLib
