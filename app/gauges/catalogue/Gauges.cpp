/*
 * Holds the built-in gauges in one list and answers look-ups through a second list of indexes into
 * it. The constructor files the catalogue rows, select picks out the indexes of one data type, and
 * the name and key searches then walk only those. Entries are appended and never removed or
 * reordered, which keeps the indexes valid.
 */
#include "app/gauges/catalogue/Gauges.h"

#include "app/gauges/data/GaugeData.h"

#include <algorithm>

namespace QuorKitLib {

Gauges::Gauges()
{
    const auto rows = catalogueRows();
    m_entries.reserve(rows.size());
    for (const CatalogueRow& row : rows)
        add(row.key, std::make_unique<Gauge>(row.equation, row.table, row.dataType, row.maker, row.name));
    select(0);
}

Gauges::~Gauges() = default;

// The selection is not updated: a gauge filed after select shows up only once select runs again.
bool Gauges::add(std::string key, std::unique_ptr<Gauge> gauge)
{
    if (!gauge)
        return false;
    for (const Entry& entry : m_entries)
        if (entry.first == key)
            return false;
    m_entries.emplace_back(std::move(key), std::move(gauge));
    return true;
}

void Gauges::select(std::int32_t dataType)
{
    m_selectedType = dataType;
    m_selection.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].second->dataType() == dataType)
            m_selection.push_back(i);
}

std::string Gauges::nameAt(std::uint32_t index) const
{
    if (index >= m_selection.size())
        return kNoGauge;
    return m_entries[m_selection[index]].second->displayName();
}

// Scans all entries, so the result holds whichever data type is selected.
std::size_t Gauges::longestNameLength() const
{
    std::size_t longest = 1;
    for (const Entry& entry : m_entries)
        longest = std::max(longest, entry.second->displayName().size());
    return longest;
}

const Gauge* Gauges::findByKey(const std::string& key) const
{
    for (const std::size_t i : m_selection)
        if (m_entries[i].first == key)
            return m_entries[i].second.get();
    return nullptr;
}

// The pointer leads into m_entries, whose elements a later add may move, so both callers use it at
// once.
const Gauges::Entry* Gauges::selectedByName(const std::string& name) const
{
    for (const std::size_t i : m_selection)
        if (m_entries[i].second->displayName() == name)
            return &m_entries[i];
    return nullptr;
}

const Gauge* Gauges::findByName(const std::string& name) const
{
    const Entry* entry = selectedByName(name);
    return entry != nullptr ? entry->second.get() : nullptr;
}

std::string Gauges::keyOfName(const std::string& name) const
{
    const Entry* entry = selectedByName(name);
    return entry != nullptr ? entry->first : std::string();
}

} // namespace QuorKitLib
