#pragma once
#include "standards/database/IGauge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QuorKitLib {

// A gauge of the built-in catalogue or one the user defined: what it is called, what it
// measures and the gauge device block (app/gauges/block/GaugeBlock.h) that describes it to the
// engine monitor. The configuration database reaches it through StandardsLib::IGauge.
class IGauge : public StandardsLib::IGauge {
public:
    // The block with text after the points: a new array, its length in size. Null, with size
    // left alone, when the gauge cannot be described (see buildGaugeBlock; for a catalogue gauge
    // also an equation or table that is not registered).
    virtual std::unique_ptr<std::uint8_t[]> deviceBlob(const std::string& text, std::uint32_t& size) const = 0;
    virtual bool isCustom() const = 0;
    // The repository data type the gauge measures; 0 when none is set.
    virtual std::int32_t dataType() const = 0;

    // StandardsLib::IGauge: the same block as bytes, empty where deviceBlob gives none.
    std::vector<std::uint8_t> deviceBlock(const std::string& text) const final;
    bool isUserDefined() const final { return isCustom(); }
};

} // namespace QuorKitLib
