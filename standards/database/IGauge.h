#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace StandardsLib {

// A gauge of the built-in catalogue or one the user defined, as an analogue sender input of an
// engine monitor uses it. Owned by its collection.
class IGauge {
public:
    virtual ~IGauge() = default;
    // The gauge device block written into a sender input's configuration record: two 64-bit
    // coefficients times 10^6, an 8-byte descriptor ending in the point count, the table points
    // as 64-bit pairs times 1000, then the bytes of text (the gauge's key). Empty when the gauge
    // cannot be described in a block (more than 255 points or text bytes, among others).
    virtual std::vector<std::uint8_t> deviceBlock(const std::string& text) const = 0;
    virtual bool isUserDefined() const = 0;
    // What the gauge selector lists: "maker, name" for a catalogue gauge, the name of a custom one.
    virtual std::string displayName() const = 0;
};

} // namespace StandardsLib
