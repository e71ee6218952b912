/*
 * Derives a serial-port setting from the source's base configuration on each refresh. A
 * configuration of 0 brings back the last recorded device value, and any other goes through
 * choiceFor, which the P-code selector overrides.
 */
#include "standards/database/selectors/SelectBaudRate.h"

namespace QuorKitLib {

namespace {

// The base configurations of the AIS and converter variants.
bool isFastVariant(int baseConfiguration)
{
    return baseConfiguration >= 4 && baseConfiguration <= 7;
}

} // namespace

SelectBaudRate::SelectBaudRate(std::string label, IUiClient* source)
    : SelectListGeneric(std::move(label))
    , source_(source)
{
}

void SelectBaudRate::refresh(std::size_t)
{
    const int base = source_ != nullptr ? source_->getValue() : 0;
    if (base == 0) {
        selectCurrent();
        return;
    }
    setValue(choiceFor(base), true);
}

int SelectBaudRate::choiceFor(int baseConfiguration) const
{
    // Configuration 5 gives 38400, while 3 and 8 give 4800.
    return isFastVariant(baseConfiguration) ? 38400 : 4800;
}

int SelectPCodes::choiceFor(int baseConfiguration) const
{
    return isFastVariant(baseConfiguration) ? 1 : 0;
}

void SelectBaudRate::selectCurrent()
{
    // With nothing recorded yet, the selection stays as it is.
    if (hasCurrent_)
        setValue(current_, true);
}

void SelectBaudRate::setCurrent(int value)
{
    current_ = value;
    hasCurrent_ = true;
}

} // namespace QuorKitLib
