#include "app/shell/ribbon/DeviceMenus.h"

#include "app/shell/ribbon/AppConfigMenus.h"
#include "app/shell/ribbon/AppFirmwareMenus.h"
#include "app/shell/ribbon/DeviceConfigMenus.h"

#include <boost/property_tree/ptree.hpp>

namespace Shell {

IDeviceMenu::IDeviceMenu(std::uint64_t deviceId, int resourceId, std::string name, IAppMenu* appMenu, bool show)
    : m_deviceId(deviceId)
    , m_name(std::move(name))
    , m_resourceId(resourceId)
    , m_appMenu(appMenu)
    , m_show(show)
{
}

IDeviceMenu::~IDeviceMenu() = default;

void IDeviceMenu::update(IAppMenu*, const boost::property_tree::ptree&, DeviceSubCommands&) { }

void IDeviceMenu::execute() { }

bool IDeviceMenu::isEnabled()
{
    return m_show;
}

std::string IDeviceMenu::disabledReason() const
{
    return m_appMenu != nullptr ? m_appMenu->disabledReason() : std::string();
}

void IDeviceMenu::hook() { }

std::vector<std::pair<int, std::string>> IDeviceMenu::ribbonEntries() const
{
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& [id, menu] : m_subMenus)
        entries.emplace_back(id, menu->name());
    return entries;
}

void DeviceUpgradeMenu::update(IAppMenu*, const boost::property_tree::ptree& entry, DeviceSubCommands&)
{
    m_latestVersion = entry.get<std::uint32_t>("latest_version");
    m_currentVersion = entry.get<std::uint32_t>("current_version");
    m_patchMessage = entry.get<std::string>("patch_message");
    m_selectFile = entry.get<bool>("select_file");
}

void DeviceUpgradeMenu::execute()
{
    if (auto* upgrade = dynamic_cast<AppUpgradeMenu*>(m_appMenu))
        upgrade->upgradeFirmware(m_deviceId, m_currentVersion, m_latestVersion, m_patchMessage, m_selectFile);
}

void DeviceDowngradeMenu::update(
    IAppMenu* appMenu, const boost::property_tree::ptree& entry, DeviceSubCommands& subCommands)
{
    m_currentVersion = entry.get<std::uint32_t>("current_version");
    for (const auto& [unused, element] : entry.get_child("previous_versions")) {
        const int id = element.get<int>("resource_id");
        auto sub = std::make_shared<DeviceDowngradeSubMenu>(
            m_deviceId, id, element.get<std::string>("name"), appMenu, m_currentVersion);
        sub->update(appMenu, element, subCommands);
        m_subMenus[id] = sub;
        subCommands[id] = sub.get();
    }
}

DeviceDowngradeSubMenu::DeviceDowngradeSubMenu(
    std::uint64_t deviceId, int resourceId, std::string name, IAppMenu* appMenu, std::uint32_t currentVersion)
    : DeviceDowngradeMenu(deviceId, resourceId, std::move(name), appMenu, true)
    , m_subCurrentVersion(currentVersion)
{
}

void DeviceDowngradeSubMenu::update(IAppMenu*, const boost::property_tree::ptree& element, DeviceSubCommands&)
{
    m_targetVersion = element.get<std::uint32_t>("previous_version");
    m_patchMessage = element.get<std::string>("patch_message");
}

void DeviceDowngradeSubMenu::execute()
{
    if (auto* downgrade = dynamic_cast<AppDowngradeMenu*>(m_appMenu))
        downgrade->downgradeFirmware(m_deviceId, m_subCurrentVersion, m_targetVersion, m_patchMessage);
}

void OpenWebBrowserMenu::execute()
{
    if (auto* web = dynamic_cast<AppOpenWebPageMenu*>(m_appMenu))
        web->openWebPage(m_deviceId);
}

bool OpenWebBrowserMenu::isEnabled()
{
    auto* web = dynamic_cast<AppOpenWebPageMenu*>(m_appMenu);
    return web != nullptr && web->hasHost() && m_show;
}

std::shared_ptr<IDeviceMenu> makeDeviceMenu(
    std::uint64_t deviceId, int resourceId, const std::string& name, IAppMenu* appMenu, bool show)
{
    switch (resourceId) {
    case 10005:
        return std::make_shared<DeviceUpgradeMenu>(deviceId, resourceId, name, appMenu, show);
    case 10006:
        return std::make_shared<DeviceDowngradeMenu>(deviceId, resourceId, name, appMenu, show);
    case 10000:
    case 10003:
        // The application command does the work; the device only allows it.
        return std::make_shared<IDeviceMenu>(deviceId, resourceId, name, appMenu, show);
    case 10001:
        return std::make_shared<LoadDeviceConfigureMenu>(deviceId, resourceId, name, appMenu, show);
    case 10002:
        return std::make_shared<SaveDeviceConfigureMenu>(deviceId, resourceId, name, appMenu, show);
    case 10004:
        return std::make_shared<SaveDeviceConfigureToFileMenu>(deviceId, resourceId, name, appMenu, show);
    case 10021:
        return std::make_shared<PreferredSourceAddressMenu>(deviceId, resourceId, name, appMenu, show);
    case 10022:
    case 10023:
        return std::make_shared<OpenWebBrowserMenu>(deviceId, resourceId, name, appMenu, show);
    // The data-server connection needs a controller that is not in this build: its device side
    // is there and stays disabled.
    case 10020:
        return std::make_shared<DisabledDeviceMenu>(deviceId, resourceId, name, appMenu, show);
    default:
        return nullptr;
    }
}

} // namespace Shell
