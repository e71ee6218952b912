#pragma once
#include "standards/database/IGauge.h"
#include "standards/database/UiClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StandardsLib {

// The selectors through which an engine monitor's analogue input is configured. They hold the
// input's state; the configuration documents show them.

// A named list of (text, value) items; the shown text picks the item.
class SelectListGeneric : public UiClientConcreteBase {
public:
    SelectListGeneric(std::string name, int channel);
    // Appends an item; the first item's text is shown.
    void addItem(const std::string& text, int value);
    // The value of the item whose text is shown; 0 when none.
    int selectedValue() const override;
    // Shows the item of that value; nothing happens when no item has it.
    void selectByValue(int value, bool notify) override;
    const std::string& name() const { return name_; }
    int channel() const { return channel_; }

private:
    std::string name_;
    int channel_;
    std::vector<std::pair<std::string, int>> items_;
};

// The engine parameter of a channel: entries of a repository data type (0 none) and a bit of a
// discrete-status type (255 for a whole value).
class SelectParameter : public UiClientConcreteBase {
public:
    struct Entry {
        int code;
        std::uint8_t flag;
        std::string text;
    };

    SelectParameter(std::string label, int channel);
    int getSelectedCode() const;
    std::uint8_t getSelectedFlag() const;
    bool equals(const SelectParameter& other) const;
    // Shows the first entry with that code; nothing changes when there is none.
    void selectCode(int code);
    void selectCodeAndFlag(int code, std::uint8_t flag);
    const std::vector<Entry>& entries() const { return entries_; }

    const std::string& label() const { return label_; }
    int channel() const { return channel_; }

private:
    const Entry* selectedEntry() const;

    std::string label_;
    int channel_;
    std::vector<Entry> entries_;
};

// The NMEA 2000 instance as decimal text, kept between 0 and the parameter's largest instance.
class SelectInstance : public UiClientConcreteBase {
public:
    SelectInstance(std::string label, int channel, const SelectParameter* parameter);
    // The text read as a decimal integer; 0 when it is not a number.
    int selectedValue() const override;
    // A value outside 0 to the largest instance shows the largest instance instead.
    void setText(const std::string& text, bool notify) override;

    const std::string& label() const { return label_; }
    int channel() const { return channel_; }
    const SelectParameter* parameter() const { return parameter_; }

private:
    int maximum() const;

    std::string label_;
    int channel_;
    const SelectParameter* parameter_;
};

// A reference value of the parameter's data type, shown by its name.
class SelectRefVal : public UiClientConcreteBase {
public:
    SelectRefVal(std::string label, int channel, const SelectParameter* parameter);
    // The low byte of the reference named by the text; 255 for a type without references, 0
    // when no name matches.
    int selectedValue() const override;
    void selectByValue(int value, bool notify) override;

    const std::string& label() const { return label_; }
    int channel() const { return channel_; }
    const SelectParameter* parameter() const { return parameter_; }

private:
    int referenceKind() const;

    std::string label_;
    int channel_;
    const SelectParameter* parameter_;
};

// A number typed by the user, kept in a range with a number of decimals.
class SelectDouble : public UiClientConcreteBase {
public:
    SelectDouble(std::string label, int channel, double initial, double minimum, double maximum, int decimals);
    // The shown text as a number (the last good value when it is not one), brought into range.
    double getValue() const;
    std::string format(double value) const;

    const std::string& label() const { return label_; }

private:
    std::string label_;
    double minimum_;
    double maximum_;
    int decimals_;
    double last_;
};

// One gauge as a gauge selector lists it.
struct GaugeChoice {
    std::string key; // what the selector finds it by, and the text of its device block
    std::string displayName; // what the user reads
    bool custom = false;
};

// Where a gauge selector finds gauges: the built-in catalogue and the user's gauges. A gauge is
// named by its key: the catalogue key of a built-in gauge, the name of a custom gauge.
class IGaugeCatalogue {
public:
    virtual ~IGaugeCatalogue() = default;
    // The gauge filed under the key, whatever it measures: the catalogue is asked first, then
    // the custom gauges; null when neither has it.
    virtual std::shared_ptr<IGauge> findGauge(const std::string& name) const = 0;
    // What an input measuring dataType may use, in the order a selector lists it: the catalogue
    // gauges of that type in catalogue order, then the custom gauges of that type by name.
    virtual std::vector<GaugeChoice> gaugesOf(std::int32_t /*dataType*/) const { return {}; }
    // The length in bytes of the longest display name a selector may show, at least 1.
    virtual std::size_t longestNameLength() const { return 1; }
    // Reads the custom gauges again: after the user changed them, selectors list them anew.
    virtual void reload() { }
};

// The gauge (sender curve) of a channel.
class SelectGauge : public UiClientConcreteBase {
public:
    SelectGauge(std::string label, int channel, const SelectParameter* parameter, const IGaugeCatalogue* catalogue);
    std::shared_ptr<IGauge> selectedGauge() const { return gauge_; }
    // The description written into the gauge device block: the gauge's name.
    std::string getGaugeDescription() const { return text(); }
    // Selects the gauge of that name (none when the catalogue has none) and shows the name.
    void select(const std::string& name);
    // The gauge name in the text of the gauge device block of an analogue configuration record
    // of room bytes; empty when the parameter byte is 0, the text is empty or lies outside.
    static std::string gaugeNameOf(const std::uint8_t* record, std::uint32_t room);

    const std::string& label() const { return label_; }
    const SelectParameter* parameter() const { return parameter_; }

private:
    std::string label_;
    const SelectParameter* parameter_;
    const IGaugeCatalogue* catalogue_;
    std::shared_ptr<IGauge> gauge_;
};

} // namespace StandardsLib
