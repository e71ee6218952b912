#pragma once
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

// A button whose text is a number: the gateway's base configuration. No caption precedes it.
class SelectButton : public UiClientConcreteBase, public UiReflect {
public:
    SelectButton(std::string label, unsigned initial);

    int kind() const override { return 5; }
    std::uint64_t itemCount() const override { return 1; }
    std::string label() const override { return label_; }
    bool hasLabel() const override { return false; }
    std::uint64_t maxTextLength() const override { return label_.size(); }
    // The text's leading decimal number; 0 when it has none.
    int getValue() const override;
    std::string name() const override { return label_; }
    void refresh(std::size_t) override { }

private:
    std::string label_;
};

} // namespace QuorKitLib
