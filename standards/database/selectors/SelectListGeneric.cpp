/*
 * Holds text and value pairs and tracks the choice by its text alone, so values are looked up
 * through the text on each read.
 */
#include "standards/database/selectors/SelectListGeneric.h"

namespace QuorKitLib {

SelectListGeneric::SelectListGeneric(std::string label)
    : label_(label)
    , name_(std::move(label))
{
    setVisible(true);
}

SelectListGeneric::SelectListGeneric(std::string label, int channel)
    : label_(label)
    , name_(std::move(label) + "_" + std::to_string(channel))
{
    setVisible(true);
}

void SelectListGeneric::addItem(const std::string& text, int value)
{
    items_.emplace_back(text, value);
    // Each addition resets the choice, so setValue has to follow the last addItem.
    setText(items_.front().first, true);
}

std::string SelectListGeneric::itemText(std::uint64_t index) const
{
    return index < items_.size() ? items_[index].first : std::string();
}

int SelectListGeneric::getValue() const
{
    for (const auto& [text, value] : items_)
        if (text == getText())
            return value;
    // This 0 looks the same as an item whose value is 0.
    return 0;
}

void SelectListGeneric::setValue(int value, bool revalidate)
{
    for (const auto& [text, itemValue] : items_)
        if (itemValue == value) {
            // With items ("A", 1) and ("A", 2), setting 2 shows "A", and getValue then gives 1.
            setText(text, revalidate);
            return;
        }
}

} // namespace QuorKitLib
