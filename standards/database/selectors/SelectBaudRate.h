#pragma once
#include "standards/database/selectors/SelectListGeneric.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

// A gateway's serial-port setting that follows the chosen base configuration (the source, a
// button whose value is the configuration's number): configurations 4 to 7 choose one value,
// the others another, and 0 (no base configuration) the value the device holds.
class SelectBaudRate : public SelectListGeneric, public UiReflect {
public:
    // The creator attaches the selector to the source.
    SelectBaudRate(std::string label, IUiClient* source);

    void refresh(std::size_t index) override;
    // Selects the value the device holds, when one is known.
    void selectCurrent();
    // Records the value read from or written to the device; nothing else.
    void setCurrent(int value);
    int current() const { return current_; }
    bool hasCurrent() const { return hasCurrent_; }
    IUiClient* source() const { return source_; }

protected:
    // The choice of a base configuration other than 0.
    virtual int choiceFor(int baseConfiguration) const;

private:
    IUiClient* source_;
    int current_ = 0;
    // A device may hold 0 (a P-code disabled): known apart from "nothing read yet".
    bool hasCurrent_ = false;
};

// The P-code enable of the gateway's NMEA 0183 port: 0 permanently disabled, 1 permanently
// enabled. The enable 2, temporarily active, is no choice: see kSessionOnly.
class SelectPCodes : public SelectBaudRate {
public:
    // The enable a gateway reports while the program's link keeps a port's disabled P-codes
    // active for its session: a state that lasts until the gateway's next start, never a
    // setting it keeps, so never one to choose or send.
    static constexpr int kSessionOnly = 2;
    // Its text, as files of earlier versions hold it.
    static constexpr const char* kSessionOnlyText = " Temporarily active for Toolkit";

    using SelectBaudRate::SelectBaudRate;

protected:
    int choiceFor(int baseConfiguration) const override;
};

} // namespace QuorKitLib
