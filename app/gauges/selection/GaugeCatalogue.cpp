/*
 * Answers gauge lookups from two sets: the built-in catalogue, fixed at construction and read
 * without a lock, and the custom gauges, which reload replaces under m_lock. Lookups go through
 * the built-in gauges first and then the custom ones.
 */
#include "app/gauges/selection/GaugeCatalogue.h"

#include "app/gauges/custom/CustomGauges.h"

#include <algorithm>

namespace QuorKitLib {

GaugeCatalogue::GaugeCatalogue()
    : m_catalogue(std::make_shared<const Gauges>())
{
    reload();
}

void GaugeCatalogue::reload()
{
    CustomGauges folder;
    folder.clear();
    folder.loadFolder(true);
    // The folder is read and the new map built before the lock is taken, so lookups do not wait
    // for the disk. After the swap this local holds the old gauges, released once the lock is
    // gone.
    std::map<std::string, std::shared_ptr<const CustomGauge>> custom(
        folder.gauges().begin(), folder.gauges().end());
    std::lock_guard<std::mutex> lock(m_lock);
    m_custom.swap(custom);
}

// A custom gauge whose key equals a built-in one is not reached here, though gaugesOf lists both.
// Null for an unknown key.
std::shared_ptr<StandardsLib::IGauge> GaugeCatalogue::findGauge(const std::string& key) const
{
    for (const Gauges::Entry& entry : m_catalogue->entries())
        if (entry.first == key)
            // Shares the catalogue's life: the gauge lives while anyone holds it.
            return std::shared_ptr<StandardsLib::IGauge>(m_catalogue, const_cast<Gauge*>(entry.second.get()));
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_custom.find(key);
    if (found == m_custom.end())
        return nullptr;
    return std::const_pointer_cast<CustomGauge>(found->second);
}

// Built-in gauges in catalogue order, then custom ones in key order, marked by the true flag.
std::vector<StandardsLib::GaugeChoice> GaugeCatalogue::gaugesOf(std::int32_t dataType) const
{
    std::vector<StandardsLib::GaugeChoice> choices;
    for (const Gauges::Entry& entry : m_catalogue->entries())
        if (entry.second->dataType() == dataType)
            choices.push_back({ entry.first, entry.second->displayName(), false });
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [key, gauge] : m_custom)
        if (gauge->dataType() == dataType)
            choices.push_back({ key, gauge->displayName(), true });
    return choices;
}

std::size_t GaugeCatalogue::longestNameLength() const
{
    std::size_t longest = m_catalogue->longestNameLength();
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [key, gauge] : m_custom)
        longest = std::max(longest, gauge->displayName().size());
    return longest;
}

} // namespace QuorKitLib
