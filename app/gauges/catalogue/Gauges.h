#pragma once
#include "app/gauges/catalogue/Gauge.h"
#include "app/gauges/registry/Equations.h"
#include "app/gauges/registry/Interpolations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorKitLib {

// The built-in catalogue of engine-monitor senders: 187 gauges filed under their catalogue keys,
// in the order they are offered, and a selection of the gauges of one repository data type.
// Look-ups search the selection only. Each user builds its own; it is used on one thread at a
// time. Gauges handed out stay valid while the catalogue exists.
class Gauges {
public:
    using Entry = std::pair<std::string, std::unique_ptr<Gauge>>;

    static constexpr const char* kNoGauge = "No Gauge Defined";

    // Every built-in entry, then an empty selection (data type 0, which no gauge has).
    Gauges();
    virtual ~Gauges();
    Gauges(const Gauges&) = delete;
    Gauges& operator=(const Gauges&) = delete;

    // The display name of the selected gauge at index; kNoGauge at or past count().
    virtual std::string nameAt(std::uint32_t index) const;
    // The longest display name of the whole catalogue, in bytes, at least 1.
    virtual std::size_t longestNameLength() const;
    // The selected gauge filed under key; null when there is none.
    virtual const Gauge* findByKey(const std::string& key) const;

    // Files gauge under key unless the key is taken; a gauge refused so is deleted here. True
    // when it was filed.
    bool add(std::string key, std::unique_ptr<Gauge> gauge);
    // The gauges of dataType, in entry order.
    void select(std::int32_t dataType);
    std::int32_t selectedDataType() const { return m_selectedType; }
    std::size_t count() const { return m_selection.size(); }
    // The first selected gauge with that display name; null when none.
    const Gauge* findByName(const std::string& name) const;
    // Its key, or the empty text.
    std::string keyOfName(const std::string& name) const;
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    const Entry* selectedByName(const std::string& name) const;

    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_selection; // indexes into m_entries
    std::int32_t m_selectedType = 0;
    // Filled before the first gauge is made, so every gauge finds its equation and table.
    Equations m_equations;
    Interpolations m_interpolations;
};

} // namespace QuorKitLib
