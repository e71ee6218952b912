/*
 * Gives a gauge selector its lists by position and by key, from the shared built-in catalogue or
 * from the custom gauge folder. For built-in gauges, select picks the entries of one data type,
 * and the positions and keys asked for afterwards refer to that selection. Custom gauges are read
 * by loadFolder first and selected after it.
 */
#include "app/gauges/selection/GaugeCollections.h"

#include "common/support/ShownText.h"
#include "standards/database/GaugeNames.h"

#include <cstdint>
#include <limits>

namespace QuorKitLib {

BuiltInGaugeCollection::BuiltInGaugeCollection(std::shared_ptr<const Gauges> gauges)
    : m_gauges(std::move(gauges))
{
}

void BuiltInGaugeCollection::select(int dataType)
{
    m_selection.clear();
    // The selection points into the catalogue's own entries; these stay put because the catalogue
    // is const and m_gauges keeps it alive.
    for (const Gauges::Entry& entry : m_gauges->entries())
        if (entry.second->dataType() == dataType)
            m_selection.push_back(&entry);
}

// An index past the selection gives kNoGauge here and an empty key from keyAt: with three gauges
// selected, index 3 already does.
std::string BuiltInGaugeCollection::nameAt(std::size_t index) const
{
    return index < m_selection.size() ? m_selection[index]->second->displayName() : std::string(kNoGauge);
}

std::string BuiltInGaugeCollection::keyAt(std::size_t index) const
{
    return index < m_selection.size() ? m_selection[index]->first : std::string();
}

std::size_t BuiltInGaugeCollection::longestNameLength() const
{
    return m_gauges->longestNameLength();
}

std::shared_ptr<StandardsLib::IGauge> BuiltInGaugeCollection::shared(const Gauges::Entry& entry) const
{
    // Shares the catalogue's life: the gauge lives while anyone holds it.
    return std::shared_ptr<StandardsLib::IGauge>(m_gauges, entry.second.get());
}

// Searches the current selection only, so a gauge of another data type, or any gauge before the
// first select, gives null.
std::shared_ptr<StandardsLib::IGauge> BuiltInGaugeCollection::findByKey(const std::string& key) const
{
    for (const Gauges::Entry* entry : m_selection)
        if (entry->first == key)
            return shared(*entry);
    return nullptr;
}

std::string CustomGaugeCollection::nameAt(std::size_t index) const
{
    // Checked before the cast, which would wrap: index 4294967296 would become 0 and name the
    // first gauge.
    if (index > std::numeric_limits<std::uint32_t>::max())
        return kNoGauge;
    return m_gauges.nameAt(static_cast<std::uint32_t>(index));
}

std::string CustomGaugeCollection::keyAt(std::size_t index) const
{
    if (index > std::numeric_limits<std::uint32_t>::max())
        return {};
    return m_gauges.keyAt(static_cast<std::uint32_t>(index));
}

std::shared_ptr<StandardsLib::IGauge> CustomGaugeCollection::findByKey(const std::string& key) const
{
    return m_gauges.findByKey(key);
}

std::string CustomGaugeCollection::unreadFault(const std::string& text) const
{
    const std::string named = StandardsLib::configurationName(text);
    if (named.empty())
        return {};
    // Both names go through configurationName, so they are compared in the form a configuration
    // holds. The first match gives the fault; an empty result means no unread file has that name.
    for (const auto& [key, fault] : m_gauges.unread())
        if (StandardsLib::configurationName(key) == named)
            return fault;
    return {};
}

void CustomGaugeCollection::loadFolder()
{
    // A gauge already known by name would not be read again: start from none.
    clear();
    m_gauges.loadFolder(true);
    // A name that is not text cannot be a configuration's, nor a list's entry: the page would
    // name another gauge, or none, in its place.
    std::vector<std::string> notText;
    for (const auto& [name, gauge] : m_gauges.gauges())
        if (CommonLib::textOfBytes(name) != name)
            notText.push_back(name);
    // Removed in a second pass, since removing a gauge while walking gauges() could invalidate the
    // loop's iterator.
    for (const std::string& name : notText) {
        m_gauges.remove(name);
        m_leftOut.push_back(name + ".quoj");
    }
}

} // namespace QuorKitLib
