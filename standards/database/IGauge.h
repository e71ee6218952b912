#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace StandardsLib {

// A gauge of the built-in catalogue or one the user defined, as an analogue sender input of an
// engine monitor uses it.
class IGauge {
public:
    virtual ~IGauge() = default;
    // The gauge device block written into a sender input's configuration record: two 64-bit
    // coefficients times 10^6, an 8-byte descriptor ending in the point count, the table points
    // as 64-bit pairs times 1000, then the bytes of text. Empty when the gauge cannot be
    // described in a block (more than 255 points or text bytes, among others).
    virtual std::vector<std::uint8_t> deviceBlock(const std::string& text) const = 0;
    virtual bool isUserDefined() const = 0;
    // The name shown to the user: maker and model of a catalogue gauge, a custom gauge's name.
    virtual std::string displayName() const { return {}; }
    // The repository data type the gauge measures; 0 when none is set.
    virtual std::int32_t dataType() const { return 0; }
};

} // namespace StandardsLib
