#pragma once
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

class SelectParameter;

// The reference of a channel's value (a fluid type, for instance), listed from the parameter's
// data type on every call. Shown only for data types with a real choice (two or more).
class SelectRefVal : public UiClientConcreteBase, public UiReflect {
public:
    // Attaches itself to the parameter selector, which must outlive it.
    SelectRefVal(std::string label, unsigned channel, SelectParameter* parameter, IUiClient* parent);

    std::uint64_t itemCount() const override;
    bool isVisible() const override { return itemCount() >= 2 && UiClientConcreteBase::isVisible(); }
    // The texts of the kind's reference values; "Null Reference Type " for a type without.
    std::string itemText(std::uint64_t index) const override;
    std::string label() const override { return label_; }
    // The reference named by the text (low 8 bits); 255 for a type without references, 0 when
    // no text matches.
    int getValue() const override;
    // Shows the text of that reference value; an unlisted value changes nothing.
    void setValue(int value, bool revalidate) override;
    std::string name() const override { return name_; }
    // The parameter changed: a text that names none of the new type's references shows the
    // first, the reference (value 0) the channel is then written with.
    void refresh(std::size_t) override;
    // A text the reference held under another parameter of the channel, which an earlier version
    // kept when the parameter changed (the parameter's text it was made with, or a reference of
    // another data type): kept as it is; the channel is written with the reference getValue
    // gives (the first, value 0).
    std::optional<std::string> keepUnlisted(const std::string& text) override;

private:
    int dataType() const;

    std::string name_;
    std::string label_;
    SelectParameter* parameter_;
};

} // namespace QuorKitLib
