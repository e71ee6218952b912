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
// enabled, 2 temporarily active (see kSessionOnly).
class SelectPCodes : public SelectBaudRate {
public:
    // The P-codes of a port turned on for the session of the program's link: a state that
    // lasts until the gateway's next start, which then goes back to the setting it keeps (0 or
    // 1). A gateway reports it while it lasts, in place of that setting.
    static constexpr int kSessionOnly = 2;
    static constexpr const char* kSessionOnlyText = " Temporarily active for Toolkit";

    using SelectBaudRate::SelectBaudRate;

protected:
    int choiceFor(int baseConfiguration) const override;
};

} // namespace QuorKitLib
