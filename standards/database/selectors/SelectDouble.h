#pragma once
#include "standards/database/selectors/DoubleFormatter.h"
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

// A number typed by the user into an edit box, kept in its range and shown with its decimals.
class SelectDouble : public UiClientConcreteBase, public UiReflect {
public:
    SelectDouble(std::string label, unsigned channel, double initial, double minimum, double maximum, int decimals);

    int kind() const override { return 1; }
    std::uint64_t itemCount() const override { return 1; }
    std::string label() const override { return label_; }
    std::uint64_t maxTextLength() const override { return 1; }
    // The text is read as a number, brought into range and stored re-formatted.
    void setText(const std::string& text, bool revalidate) override;
    void applyText() override;
    std::string name() const override { return name_; }
    void refresh(std::size_t) override { }

    double getNumber() { return formatter_.getValue(); }
    DoubleFormatter& formatter() { return formatter_; }
    const DoubleFormatter& formatter() const { return formatter_; }

private:
    DoubleFormatter formatter_;
    std::string label_;
    std::string name_;
};

} // namespace QuorKitLib
