#pragma once
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

// A value shown as a progress bar between a minimum and a maximum; its text is the value.
class SelectProgress : public UiClientConcreteBase, public UiReflect {
public:
    SelectProgress(std::string label, unsigned initial, int minimum, int maximum);

    int kind() const override { return 4; }
    std::uint64_t itemCount() const override { return 1; }
    std::string label() const override { return label_; }
    std::string name() const override { return label_; }
    void refresh(std::size_t) override { }

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

private:
    std::string label_;
    int minimum_;
    int maximum_;
};

} // namespace QuorKitLib
