#pragma once
#include "standards/database/ui/UiClientBase.h"

#include <string>
#include <utility>
#include <vector>

namespace QuorKitLib {

// A choice from a fixed list of (text, value) items; the text picks the item. Texts need not be
// unique: the first match wins everywhere.
class SelectListGeneric : public UiClientConcreteBase {
public:
    // Named by the label.
    explicit SelectListGeneric(std::string label);
    // Named by the label, "_" and the channel ("Trigger_7").
    SelectListGeneric(std::string label, int channel);

    // Appends the item and selects the first item again, refreshing the reflectors.
    void addItem(const std::string& text, int value);
    // Shows no item, where what to choose is not known: getValue then gives 0, and a task that
    // sends the value to a device is to leave the device's own alone (showsAnItem, UiChoice.h).
    void clearChoice() { clearText(); }

    std::uint64_t itemCount() const override { return items_.size(); }
    std::string itemText(std::uint64_t index) const override;
    std::string label() const override { return label_; }
    // The value of the first item whose text is the current text; 0 when none is.
    int getValue() const override;
    // Shows the first item of that value; an unlisted value changes nothing.
    void setValue(int value, bool revalidate) override;
    std::string name() const override { return name_; }

private:
    std::string label_;
    std::string name_;
    std::vector<std::pair<std::string, int>> items_;
};

} // namespace QuorKitLib
