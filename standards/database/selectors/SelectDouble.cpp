/*
 * Passes typed text through a DoubleFormatter and gives the base class the re-formatted result to
 * show.
 */
#include "standards/database/selectors/SelectDouble.h"

namespace QuorKitLib {

SelectDouble::SelectDouble(
    std::string label, unsigned channel, double initial, double minimum, double maximum, int decimals)
    : label_(label)
    , name_(std::move(label) + "_" + std::to_string(channel))
{
    formatter_.setDecimals(decimals);
    formatter_.setValue(initial);
    formatter_.setRange(minimum, maximum);
    UiClientConcreteBase::setText(formatter_.getText(), true);
    setVisible(true);
}

void SelectDouble::setText(const std::string& text, bool revalidate)
{
    // An empty text leaves the earlier number in place.
    if (text.empty())
        return;
    formatter_.setText(text);
    applyText();
    UiClientConcreteBase::setText(formatter_.getText(), revalidate);
}

void SelectDouble::applyText()
{
    const double value = formatter_.getValue();
    // Storing the result switches the formatter from text to number, so "7.5" is shown as "7.50"
    // with two decimals.
    formatter_.setValue(formatter_.clamp(value));
}

} // namespace QuorKitLib
