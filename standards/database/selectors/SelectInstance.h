#pragma once
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <string>

namespace QuorKitLib {

class SelectParameter;

// The NMEA 2000 instance of a channel as decimal text, kept between 0 and the largest instance
// of the parameter's data type (15 for fluid levels, 252 otherwise).
class SelectInstance : public UiClientConcreteBase, public UiReflect {
public:
    // The largest instance of any parameter's data type.
    static constexpr int kLargestInstance = 252;
    // The largest a channel's instance byte holds.
    static constexpr int kLargestHeld = 255;

    // Attaches itself to the parameter selector, which must outlive it.
    SelectInstance(std::string label, unsigned channel, SelectParameter* parameter, IUiClient* parent);

    std::uint64_t itemCount() const override;
    std::string itemText(std::uint64_t index) const override;
    std::string label() const override { return label_; }
    std::uint64_t maxTextLength() const override { return 3; }
    // A number outside the range (a negative one too) shows the maximum; a text within the range
    // is kept as it is.
    void setText(const std::string& text, bool revalidate) override;
    // The text's leading decimal number; 0 when it has none.
    int getValue() const override;
    std::string name() const override { return name_; }
    // The parameter changed: the range follows, and an instance above it becomes the maximum.
    void refresh(std::size_t index) override;
    // An instance above the parameter's range, as the device holds it (read before its parameter
    // narrowed the range, or one of the values 253 to 255 that no data type offers): kept, and
    // sent as it stands.
    std::optional<std::string> keepUnlisted(const std::string& text) override;

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

private:
    void followParameter();

    std::string name_;
    std::string label_;
    unsigned channel_;
    int minimum_ = 0;
    int maximum_ = kLargestInstance;
    SelectParameter* parameter_;
};

} // namespace QuorKitLib
