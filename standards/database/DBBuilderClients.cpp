#include "standards/database/DBBuilderClients.h"

namespace StandardsLib {

SelectButton::SelectButton(std::string label, int value)
    : label_(std::move(label))
    , value_(value)
{
}

SelectBaudRate::SelectBaudRate(const std::string& label, SelectButton* button)
    : SelectListGeneric(label, 0)
    , button_(button)
{
}

void SelectBaudRate::selectCurrent()
{
    selectByValue(selectedValue(), true);
}

TransmitLoad::TransmitLoad(std::string label, int kind, int minimum, int maximum, SelectBaudRate* baudRate,
    SelectButton* button, DBBuilder* builder)
    : label_(std::move(label))
    , kind_(kind)
    , minimum_(minimum)
    , maximum_(maximum)
    , baudRate_(baudRate)
    , button_(button)
    , builder_(builder)
    , load_(minimum)
{
}

void TransmitLoad::recompute()
{
    ++recomputeCount_;
    load_ = minimum_;
    setValueText(std::to_string(load_), false);
}

} // namespace StandardsLib
