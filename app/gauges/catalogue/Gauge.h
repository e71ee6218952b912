#pragma once
#include "app/gauges/catalogue/IGauge.h"

#include <cstdint>
#include <string>

namespace QuorKitLib {

// A gauge of the built-in catalogue: a sender of one maker that measures one repository data
// type through a registered conversion equation and interpolation table, both kept by name and
// looked up on every block.
class Gauge : public IGauge {
public:
    // The name loses every degree sign ("40 to 120°C" is shown "40 to 120C"); the maker is kept
    // as given.
    Gauge(std::string equationName, std::string tableName, std::int32_t dataType, std::string maker,
        std::string name);

    // Marker 0xFA, the equation's coefficients and kind and the table's points; null when the
    // equation or the table is not registered.
    std::unique_ptr<std::uint8_t[]> deviceBlob(const std::string& text, std::uint32_t& size) const override;
    bool isCustom() const override { return false; }
    // maker, ", ", name
    std::string displayName() const override;
    std::int32_t dataType() const override { return m_dataType; }

    std::string tableName() const { return m_tableName; }
    const std::string& equationName() const { return m_equationName; }

private:
    std::string m_equationName;
    std::string m_tableName;
    std::int32_t m_dataType;
    std::string m_maker;
    std::string m_name;
};

} // namespace QuorKitLib
