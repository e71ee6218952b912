/*
 * Keeps a channel's instance number as text and bounds it by the parameter selector's current
 * code. A parameter change arrives through refresh, which recomputes the maximum before checking
 * the held number against it. Ordinary input passes through the clamping setText, while
 * keepUnlisted goes around it to hold a larger number until the next refresh or setText.
 */
#include "standards/database/selectors/SelectInstance.h"

#include "standards/database/selectors/SelectParameter.h"
#include "standards/tables/LibN2KBinding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace QuorKitLib {

namespace {

// strtol's reading: leading blanks and a sign, the longest digit prefix, 0 for none.
long long leadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

SelectInstance::SelectInstance(std::string label, unsigned channel, SelectParameter* parameter, IUiClient* parent)
    : UiClientConcreteBase(parent)
    , name_(label + "_" + std::to_string(channel))
    , label_(std::move(label))
    , channel_(channel)
    , parameter_(parameter)
{
    parameter_->addReflector(this);
    // The default maximum still applies here, so "0" is accepted before the parameter's own range
    // is known.
    setText("0", true);
    followParameter();
    notifyReflectors();
    setVisible(true);
}

std::optional<std::string> SelectInstance::keepUnlisted(const std::string& text)
{
    const bool digits = !text.empty() && text.size() <= 3
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Text that is not one to three digits becomes -1, which the next test rejects because it is
    // below the maximum.
    const long long value = digits ? leadingNumber(text) : -1;
    if (value <= maximum_ || value > kLargestHeld)
        return std::nullopt;
    // The base setter is called directly because this class's own would clamp the number; "020" is
    // stored as "20".
    UiClientConcreteBase::setText(std::to_string(value), true);
    return "above the " + std::to_string(minimum_) + " to " + std::to_string(maximum_) + " that '"
        + parameter_->getText() + "' offers; a send writes it as it stands";
}

void SelectInstance::followParameter()
{
    maximum_ = static_cast<int>(LibN2K_maxInstance(static_cast<std::uint32_t>(parameter_->getSelectedCode())));
}

void SelectInstance::refresh(std::size_t)
{
    followParameter();
    if (getValue() > maximum_) {
        setText(std::to_string(maximum_), true);
        return;
    }
    notifyReflectors();
}

std::uint64_t SelectInstance::itemCount() const
{
    return static_cast<std::uint64_t>(maximum_ - minimum_ + 1);
}

std::string SelectInstance::itemText(std::uint64_t index) const
{
    // The index doubles as the instance number, which holds only while minimum_ is 0.
    return index < itemCount() ? std::to_string(index) : std::string();
}

void SelectInstance::setText(const std::string& text, bool revalidate)
{
    if (text.empty())
        return;
    const long long value = leadingNumber(text);
    // With a range of 0 to 15, "-1" and "16" both become "15", while "7x" reads as 7 and stays
    // "7x".
    if (value < minimum_ || value > maximum_)
        UiClientConcreteBase::setText(std::to_string(maximum_), revalidate);
    else
        UiClientConcreteBase::setText(text, revalidate);
}

int SelectInstance::getValue() const
{
    const long long value = leadingNumber(getText());
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace QuorKitLib
