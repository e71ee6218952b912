#pragma once
#include "standards/database/DBSelectors.h"
#include "standards/database/UiClient.h"

#include <string>

namespace StandardsLib {

class DBBuilder;

// The gateway's base-configuration button: shows the chosen product variant's number.
class SelectButton : public UiClientConcreteBase {
public:
    SelectButton(std::string label, int value);
    const std::string& label() const { return label_; }
    int value() const { return value_; }

private:
    std::string label_;
    int value_;
};

// A list selector of the gateway's serial port settings, tied to the base-configuration button.
class SelectBaudRate : public SelectListGeneric {
public:
    SelectBaudRate(const std::string& label, SelectButton* button);
    // Shows the item of the value the selector holds again and tells its observers, so that a
    // view that showed something else follows.
    void selectCurrent();
    SelectButton* button() const { return button_; }

private:
    SelectButton* button_;
};

// The P-code setting of the gateway's NMEA 0183 port; the same kind of selector.
class SelectPCodes : public SelectBaudRate {
public:
    using SelectBaudRate::SelectBaudRate;
};

// The estimated NMEA 0183 transmit load, in percent of the chosen baud rate, shown as a progress
// bar between its minimum and maximum. Recomputed whenever an observed client changes.
class TransmitLoad : public UiClientConcreteBase {
public:
    TransmitLoad(std::string label, int kind, int minimum, int maximum, SelectBaudRate* baudRate,
        SelectButton* button, DBBuilder* builder);
    void changed() override { recompute(); }
    // Runs the translation of the database the builder built last for 10000 simulated
    // milliseconds: the NMEA 0183 characters written x 100 / the baud rate, in percent. Before
    // the first build the load stays at the minimum; building is the builder's own business.
    void recompute();
    int load() const { return load_; }
    int kind() const { return kind_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int recomputeCount() const { return recomputeCount_; }
    SelectBaudRate* baudRate() const { return baudRate_; }
    SelectButton* button() const { return button_; }
    DBBuilder* builder() const { return builder_; }

private:
    std::string label_;
    int kind_;
    int minimum_;
    int maximum_;
    SelectBaudRate* baudRate_;
    SelectButton* button_;
    DBBuilder* builder_;
    int load_;
    int recomputeCount_ = 0;
};

} // namespace StandardsLib
