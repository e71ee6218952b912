/*
 * Stores the button's number only as text, parsed anew on each getValue, so no second copy needs
 * updating.
 */
#include "standards/database/selectors/SelectButton.h"

#include <cstdlib>

namespace QuorKitLib {

SelectButton::SelectButton(std::string label, unsigned initial)
    : label_(std::move(label))
{
    setText(std::to_string(initial), true);
    setVisible(true);
}

int SelectButton::getValue() const
{
    return static_cast<int>(std::strtol(getText().c_str(), nullptr, 10));
}

} // namespace QuorKitLib
