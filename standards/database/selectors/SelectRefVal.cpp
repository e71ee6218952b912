/*
 * Offers the references that belong to the data type chosen in a SelectParameter. The type is
 * never stored: each call asks the parameter for its code and builds a helper from it, so the list
 * follows the parameter at once. Being attached as a reflector, the selector is refreshed after a
 * parameter change and then replaces a text the new list lacks.
 */
#include "standards/database/selectors/SelectRefVal.h"

#include "standards/database/selectors/SelectParameter.h"
#include "standards/database/ui/UiChoice.h"
#include "standards/translation/access/ReposDTHelper.h"

namespace QuorKitLib {

SelectRefVal::SelectRefVal(std::string label, unsigned channel, SelectParameter* parameter, IUiClient* parent)
    : UiClientConcreteBase(parent)
    , name_("RefVal_" + std::to_string(channel))
    , label_(std::move(label))
    , parameter_(parameter)
{
    parameter_->addReflector(this);
    // The starting text is the parameter's own and need not be one of the items.
    setText(parameter_->getText(), true);
    setVisible(true);
}

int SelectRefVal::dataType() const
{
    return parameter_->getSelectedCode();
}

std::uint64_t SelectRefVal::itemCount() const
{
    return ReposDTHelper(dataType()).referenceChoiceCount();
}

std::string SelectRefVal::itemText(std::uint64_t index) const
{
    const ReposDTHelper helper(dataType());
    if (index >= helper.referenceChoiceCount())
        return {};
    if (helper.referenceKind() == 0)
        return "Null Reference Type ";
    return helper.referenceText(static_cast<std::uint32_t>(index));
}

void SelectRefVal::refresh(std::size_t)
{
    // A hidden selector keeps its text. setText refreshes this client's own reflectors itself, so
    // only the other branch has to notify them.
    if (isVisible() && !showsAnItem(*this))
        setText(itemText(0), false);
    else
        notifyReflectors();
}

std::optional<std::string> SelectRefVal::keepUnlisted(const std::string& text)
{
    bool held = false;
    // The search covers every parameter the channel offers, not just the selected one.
    for (const SelectParameter::Entry& entry : parameter_->entries()) {
        const ReposDTHelper helper(entry.code);
        held = held || entry.text == text || (helper.referenceKind() == 0 && helper.referenceText(0) == text);
        for (std::uint32_t value = 0; !held && value < helper.referenceChoiceCount(); ++value)
            held = (helper.referenceKind() == 0 ? "Null Reference Type " : helper.referenceText(value)) == text;
    }
    if (!held)
        return std::nullopt;
    UiClientConcreteBase::setText(text, true);
    // getValue reads the text just stored, so this line must follow setText.
    const std::string written = ReposDTHelper(dataType()).referenceText(static_cast<std::uint32_t>(getValue()));
    return "none of the references of '" + parameter_->getText() + "'; a send writes '" + written + "' in its place";
}

int SelectRefVal::getValue() const
{
    return ReposDTHelper(dataType()).referenceFromText(getText()).value_or(0);
}

void SelectRefVal::setValue(int value, bool revalidate)
{
    // A negative value would wrap in the unsigned cast, -1 becoming 4294967295.
    if (value < 0)
        return;
    setText(ReposDTHelper(dataType()).referenceText(static_cast<std::uint32_t>(value)), revalidate);
}

} // namespace QuorKitLib
