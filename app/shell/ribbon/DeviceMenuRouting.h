#pragma once
#include "app/shell/ribbon/DeviceMenuSet.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Shell {

class MenusObserver;

// The device menu sets of the devices the DeviceMenu controller has described, the selected
// device, and the routing of every application-command id and enabled-state question to the
// selected device's set and the application commands. Called on the GUI thread; the lock is
// recursive because a command may open a dialog whose route calls bring new replies here.
class DeviceMenuRouting {
public:
    explicit DeviceMenuRouting(MenusObserver& menus);

    // The id reaches the selected device's set (when there is one) and then the application
    // command of the id.
    void onAppMenuCommand(int id);
    // The selected device's set answers when there is one, else the application command.
    bool isCommandEnabled(int id);
    bool isCommandEnabledForDevice(int id, std::uint64_t device);
    // Why the command is disabled for the selected device (empty while it is enabled), asked as
    // isCommandEnabled asks.
    std::string disabledReason(int id);

    // Fills the device's set from its reply (a new set replaces every set of the same
    // physical device known under an earlier id). Throws the reply's property-tree error.
    void setDeviceMenus(std::uint64_t device, const boost::property_tree::ptree& reply);
    // Every set goes, except the selected device's when keepSelected.
    void dropDeviceMenus(bool keepSelected);
    void refreshSelectedDeviceMenus();
    void notifyDeviceMenus(std::uint64_t device);
    bool hasDeviceMenus(std::uint64_t device);
    // "unknown" for a device without a set.
    std::string getDeviceDescription(std::uint64_t device);
    // The drop-down items of a ribbon button for the selected device.
    std::vector<std::pair<int, std::string>> ribbonEntries(int id);

    std::uint64_t selectedDevice() const;
    void setSelectedDevice(std::uint64_t device);
    int currentMenuId() const;

    using DeviceEntry = std::pair<std::uint64_t, std::string>;
    // The devices (id, description) whose sets enable the command and whose model family is
    // the one given. refreshAll asks the DeviceMenu controller for every device's reply first
    // (its failures reach the caller); familyOf gives a device's model family. A device whose
    // steps throw is left out.
    void getDevicesForCommand(std::vector<DeviceEntry>& out, int family, int id,
        const std::function<void()>& refreshAll, const std::function<int(std::uint64_t)>& familyOf);

private:
    std::shared_ptr<DeviceMenuSet> selectedSet();

    mutable std::recursive_mutex m_lock;
    MenusObserver& m_menus;
    std::map<std::uint64_t, std::shared_ptr<DeviceMenuSet>> m_sets;
    std::uint64_t m_selectedDevice = 0;
    int m_currentMenuId = 0;
};

} // namespace Shell
