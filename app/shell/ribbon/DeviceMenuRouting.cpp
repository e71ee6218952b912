/*
 * Sends application commands and questions about them to the menu set of the selected device, and
 * falls back on the application commands for a device without a set. Sets are kept by device id
 * and filled from replies; the selection is a separate id that need not have a set. Public calls
 * take the same recursive lock, so they may call one another, and a command may lead back here on
 * its own thread.
 */
#include "app/shell/ribbon/DeviceMenuRouting.h"

#include "app/shell/ribbon/MenusObserver.h"

#include <exception>

namespace Shell {

DeviceMenuRouting::DeviceMenuRouting(MenusObserver& menus)
    : m_menus(menus)
{
}

std::shared_ptr<DeviceMenuSet> DeviceMenuRouting::selectedSet()
{
    const auto found = m_sets.find(m_selectedDevice);
    return found != m_sets.end() ? found->second : nullptr;
}

void DeviceMenuRouting::onAppMenuCommand(int id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Recorded before anything runs, so currentMenuId() already gives this id to code called
    // during the command.
    m_currentMenuId = id;
    // Held while it runs: a reply during the command's dialog may replace the map's entry.
    if (const std::shared_ptr<DeviceMenuSet> set = selectedSet())
        set->runCommand(id);
    // Runs in addition to the set's command, not instead of it, and also for an id the set does
    // not know.
    m_menus.onCommand(id);
}

bool DeviceMenuRouting::isCommandEnabled(int id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return isCommandEnabledForDevice(id, m_selectedDevice);
}

bool DeviceMenuRouting::isCommandEnabledForDevice(int id, std::uint64_t device)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A set that exists has the final word: the application command is not asked, even when the
    // set does not offer the id.
    if (const auto found = m_sets.find(device); found != m_sets.end())
        return found->second->isCommandEnabled(id);
    return m_menus.isCommandEnabled(id);
}

std::string DeviceMenuRouting::disabledReason(int id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (const std::shared_ptr<DeviceMenuSet> set = selectedSet())
        return set->disabledReason(id);
    // The application command is asked for its reason only when it is disabled, which keeps the
    // answer empty for an enabled one.
    return m_menus.isCommandEnabled(id) ? std::string() : m_menus.disabledReason(id);
}

void DeviceMenuRouting::setDeviceMenus(std::uint64_t device, const boost::property_tree::ptree& reply)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A known device keeps its set object and only its content is renewed, so a shared pointer
    // held by a running command still refers to the current set.
    if (const auto found = m_sets.find(device); found != m_sets.end()) {
        found->second->update(reply, m_menus.commandObjects());
        return;
    }
    auto set = std::make_shared<DeviceMenuSet>(device);
    // Filled before the map is touched: if the reply throws, the sets already known stay as they
    // are.
    set->update(reply, m_menus.commandObjects());
    // The device may have come back under another id, so sets are compared by the identity part of
    // their description. Without this step the old and the new id would both be listed for one
    // device.
    const std::string key = deviceIdentityKey(set->description());
    for (auto entry = m_sets.begin(); entry != m_sets.end();) {
        // erase returns the next entry, so the loop steps forward itself only when it keeps one.
        if (deviceIdentityKey(entry->second->description()) == key)
            entry = m_sets.erase(entry);
        else
            ++entry;
    }
    m_sets[device] = std::move(set);
}

void DeviceMenuRouting::dropDeviceMenus(bool keepSelected)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (auto entry = m_sets.begin(); entry != m_sets.end();) {
        // If the selected device has no set, nothing matches and the map ends up empty.
        if (keepSelected && entry->first == m_selectedDevice)
            ++entry;
        else
            entry = m_sets.erase(entry);
    }
}

void DeviceMenuRouting::refreshSelectedDeviceMenus()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The ribbon's drop-down items are read from the set when they are opened; only the hooks
    // are left to call.
    if (const std::shared_ptr<DeviceMenuSet> set = selectedSet())
        set->notifyMenus();
}

void DeviceMenuRouting::notifyDeviceMenus(std::uint64_t device)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (const auto found = m_sets.find(device); found != m_sets.end())
        found->second->notifyMenus();
}

bool DeviceMenuRouting::hasDeviceMenus(std::uint64_t device)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_sets.count(device) != 0;
}

std::string DeviceMenuRouting::getDeviceDescription(std::uint64_t device)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto found = m_sets.find(device);
    return found != m_sets.end() ? found->second->description() : "unknown";
}

std::vector<std::pair<int, std::string>> DeviceMenuRouting::ribbonEntries(int id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const std::shared_ptr<DeviceMenuSet> set = selectedSet();
    return set ? set->ribbonEntries(id) : std::vector<std::pair<int, std::string>> {};
}

std::uint64_t DeviceMenuRouting::selectedDevice() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_selectedDevice;
}

void DeviceMenuRouting::setSelectedDevice(std::uint64_t device)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The id is not checked against the sets; until a reply arrives for it, the application
    // commands answer alone.
    m_selectedDevice = device;
}

int DeviceMenuRouting::currentMenuId() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_currentMenuId;
}

void DeviceMenuRouting::getDevicesForCommand(std::vector<DeviceEntry>& out, int family, int id,
    const std::function<void()>& refreshAll, const std::function<int(std::uint64_t)>& familyOf)
{
    // Comes before the loop because the replies it brings in add, replace and erase sets. If it
    // throws, the caller's list is still untouched.
    refreshAll();
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    out.clear();
    // Runs in ascending order of device id, which is also the order of the result. familyOf is
    // called inside the loop and must not erase sets: the recursive lock does not stop that on the
    // same thread, and losing the current entry would break the iteration.
    for (const auto& [device, set] : m_sets) {
        try {
            const int deviceFamily = familyOf(device);
            if (isCommandEnabledForDevice(id, device) && deviceFamily == family)
                out.emplace_back(device, set->description());
        } catch (const std::exception&) {
            // That device is left out; the others are still listed.
        }
    }
}

} // namespace Shell
