/*
 * Keeps the listed devices, the selected key and the state for following a device behind one
 * mutex, m_rowsLock. The methods that touch them lock it themselves, and it is not recursive, so
 * none of those may be called while it is held. Cell and colour queries take a shared record under
 * the lock and read it after release. Selection goes by key, not row number, and afterSort turns
 * the key back into a row.
 */
#include "model/devices/DeviceMap.h"

#include "model/devices/NMEADeviceInfo.h"

#include <algorithm>

namespace BLLayerLib {

using Lock = std::lock_guard<std::mutex>;

DeviceMap::DeviceMap(std::weak_ptr<IRuntimeManager> runtimeManager, std::weak_ptr<IRouteHandler> routeHandler,
    const std::vector<std::string>& columnNames, std::string name, std::string title)
    : GridTable(std::move(name), std::move(title), true)
    , m_runtimeManager(std::move(runtimeManager))
    , m_routeHandler(std::move(routeHandler))
{
    setColumnNames(columnNames);
}

std::size_t DeviceMap::rowCount()
{
    Lock lock(m_rowsLock);
    return m_rows.size();
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> DeviceMap::rowRecord(std::size_t row)
{
    Lock lock(m_rowsLock);
    // The shared pointer keeps the record alive for the caller even if its row is removed
    // meanwhile.
    return row < m_rows.size() ? m_rows[row] : nullptr;
}

std::string DeviceMap::cellMetaData(std::size_t row, std::size_t)
{
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = rowRecord(row);
    return device ? device->key() : "0";
}

std::uint32_t DeviceMap::rowTextColour(std::size_t row)
{
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = rowRecord(row);
    if (!device)
        return kGrey;
    const QuorKitLib::NMEADeviceInfo snapshot(*device);
    if (snapshot.isLocalDevice())
        return kOrange;
    return snapshot.isComplete() ? kBlack : kGrey;
}

void DeviceMap::afterSort()
{
    bool found = false;
    std::size_t selectedRow = 0;
    {
        Lock lock(m_rowsLock);
        if (m_selectedKey.empty())
            return;
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row]->key() == m_selectedKey) {
                found = true;
                selectedRow = row;
                break;
            }
        }
        // With the key dropped, later sorts return early instead of clearing the selection again.
        if (!found)
            m_selectedKey.clear();
    }
    // Observers call back into the table: told with the lock released.
    if (found)
        notifySelectRow(static_cast<unsigned>(selectedRow));
    else
        notifyClearSelection();
}

void DeviceMap::clearRows()
{
    Lock lock(m_rowsLock);
    m_rows.clear();
}

void DeviceMap::clearSelectedKey()
{
    Lock lock(m_rowsLock);
    m_selectedKey.clear();
    m_followedName = 0;
    m_followedOnThePort = false;
    m_showWhenRead.clear();
}

void DeviceMap::followSelectedDevice()
{
    // The first call empties the key, so a second one finds no row and keeps the NAME already
    // stored.
    Lock lock(m_rowsLock);
    const auto chosen = std::find_if(m_rows.begin(), m_rows.end(),
        [&](const auto& row) { return !m_selectedKey.empty() && row->key() == m_selectedKey; });
    if (chosen != m_rows.end()) {
        m_followedName = (*chosen)->nameValue();
        m_followedOnThePort = (*chosen)->isLocalDevice();
    }
    m_selectedKey.clear();
}

std::string DeviceMap::selectedKey()
{
    Lock lock(m_rowsLock);
    return m_selectedKey;
}

void DeviceMap::setSelectedKey(const std::string& key)
{
    Lock lock(m_rowsLock);
    m_selectedKey = key;
    // A new choice ends the following of an earlier device, which could otherwise take the
    // selection back when it is listed again.
    m_followedName = 0;
    m_followedOnThePort = false;
    m_showWhenRead.clear();
}

} // namespace BLLayerLib
