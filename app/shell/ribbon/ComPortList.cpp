/*
 * Keeps the items of the COM-port combo in step with the machine's ports while holding on to ports
 * added by hand. m_entries is what the combo shows; m_kept remembers the added ports so that each
 * fill() can merge them in again.
 */
#include "app/shell/ribbon/ComPortList.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace Shell {

void ComPortList::fill(const boost::property_tree::ptree& reply)
{
    std::vector<Entry> entries;
    for (const auto& [unused, element] : reply.get_child("com_ports"))
        entries.push_back({ element.get<std::string>("com_port"), element.get<std::string>("com_port_friendly") });
    std::vector<Entry> unlisted;
    for (const Entry& kept : m_kept) {
        // Only the port name decides; for a port in both lists the reply's friendly name is used.
        const bool listed
            = std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.port == kept.port; });
        if (!listed)
            unlisted.push_back(kept);
    }
    // With COM3, COM5 and Offline in the reply and one kept port P, the result is COM3, COM5, P,
    // Offline. An empty list has no last entry to step back to.
    const auto lastListed = entries.empty() ? entries.end() : entries.end() - 1;
    entries.insert(lastListed, unlisted.begin(), unlisted.end());
    m_entries = std::move(entries);
}

void ComPortList::keep(const Entry& entry)
{
    // Remembered even if the port is listed now, since a later reply may lack it.
    m_kept.push_back(entry);
    if (indexOfPort(entry.port) < 0)
        m_entries.insert(m_entries.empty() ? m_entries.end() : m_entries.end() - 1, entry);
}

const ComPortList::Entry* ComPortList::at(int index) const
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

int ComPortList::indexOfFriendlyName(const std::string& friendlyName) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].friendlyName == friendlyName)
            return static_cast<int>(i);
    return -1;
}

int ComPortList::indexOfPort(const std::string& port) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].port == port)
            return static_cast<int>(i);
    return -1;
}

void ComPortList::removePort(const std::string& port)
{
    // m_kept is left alone, so the next fill() shows a kept port again.
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.port == port; });
}

} // namespace Shell
