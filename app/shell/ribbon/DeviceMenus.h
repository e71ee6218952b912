#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Shell {

class IAppMenu;
class IDeviceMenu;

// Downgrade sub-commands by id; not owned (their downgrade menu owns them).
using DeviceSubCommands = std::map<int, IDeviceMenu*>;

// One command of one device as its DeviceMenu reply allows it. The base serves the commands
// whose device side does nothing (the application command does the work) and answers enabled.
class IDeviceMenu {
public:
    IDeviceMenu(std::uint64_t deviceId, int resourceId, std::string name, IAppMenu* appMenu, bool show);
    virtual ~IDeviceMenu();

    // The command's entry of the reply; throws the property-tree error of a missing key.
    virtual void update(IAppMenu* appMenu, const boost::property_tree::ptree& entry, DeviceSubCommands& subCommands);
    virtual void execute();
    virtual bool isEnabled();
    // Why the menu is disabled while it is: by default what its application command says.
    virtual std::string disabledReason() const;
    // Called on every refresh of the selected device; no menu needs it yet.
    virtual void hook();

    // The drop-down items of the command's ribbon button (id, label), in id order: only a
    // downgrade menu has them.
    std::vector<std::pair<int, std::string>> ribbonEntries() const;

    int resourceId() const { return m_resourceId; }
    const std::string& name() const { return m_name; }
    std::uint64_t deviceId() const { return m_deviceId; }

protected:
    std::uint64_t m_deviceId;
    std::string m_name;
    int m_resourceId;
    IAppMenu* m_appMenu; // MenusObserver's; outlives the device menu sets
    bool m_show;
    std::map<int, std::shared_ptr<IDeviceMenu>> m_subMenus;
};

// "Upgrade Firmware" for one device: the versions and message of the reply go to the
// application command's upgrade.
class DeviceUpgradeMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    void update(IAppMenu* appMenu, const boost::property_tree::ptree& entry, DeviceSubCommands& subCommands) override;
    void execute() override;

    std::uint32_t currentVersion() const { return m_currentVersion; }
    std::uint32_t latestVersion() const { return m_latestVersion; }
    bool selectFile() const { return m_selectFile; }

private:
    std::uint32_t m_currentVersion = 0;
    std::uint32_t m_latestVersion = 0;
    std::string m_patchMessage;
    bool m_selectFile = false;
};

// "Downgrade Firmware": one sub-command per earlier version of the reply.
class DeviceDowngradeMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    void update(IAppMenu* appMenu, const boost::property_tree::ptree& entry, DeviceSubCommands& subCommands) override;

protected:
    std::uint32_t m_currentVersion = 0;
};

// One earlier version of the downgrade drop-down.
class DeviceDowngradeSubMenu : public DeviceDowngradeMenu {
public:
    DeviceDowngradeSubMenu(
        std::uint64_t deviceId, int resourceId, std::string name, IAppMenu* appMenu, std::uint32_t currentVersion);
    void update(IAppMenu* appMenu, const boost::property_tree::ptree& element, DeviceSubCommands& subCommands) override;
    void execute() override;

    std::uint32_t targetVersion() const { return m_targetVersion; }

private:
    std::uint32_t m_subCurrentVersion;
    std::uint32_t m_targetVersion = 0;
    std::string m_patchMessage;
};

// A command whose device side needs a controller this build does not have: listed for the
// device, never enabled.
class DisabledDeviceMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    bool isEnabled() override { return false; }
};

// "Open config" and "Open configuration in web browser" of a device with a web page: the
// application command has the Config controller open it.
class OpenWebBrowserMenu : public IDeviceMenu {
public:
    using IDeviceMenu::IDeviceMenu;
    void execute() override;
    bool isEnabled() override;
};

// The device menu of a command id; null for an id that has none.
std::shared_ptr<IDeviceMenu> makeDeviceMenu(
    std::uint64_t deviceId, int resourceId, const std::string& name, IAppMenu* appMenu, bool show);

} // namespace Shell
