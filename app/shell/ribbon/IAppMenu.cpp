#include "app/shell/ribbon/IAppMenu.h"

#include "app/shell/ribbon/AppConfigMenus.h"
#include "app/shell/ribbon/AppFirmwareMenus.h"

#include <boost/property_tree/ptree.hpp>

#include <typeinfo>

namespace Shell {

IAppMenu::IAppMenu(int resourceId, std::string name)
    : m_resourceId(resourceId)
    , m_name(std::move(name))
{
}

IAppMenu::~IAppMenu() = default;

void IAppMenu::update(const boost::property_tree::ptree&) { }

void IAppMenu::execute() { }

bool IAppMenu::isEnabled()
{
    return false;
}

std::string IAppMenu::disabledReason() const
{
    return "Select a device in a device list first.";
}

bool IAppMenu::hasAction() const
{
    return typeid(*this) != typeid(IAppMenu);
}

std::shared_ptr<IAppMenu> makeAppMenu(int resourceId, const std::string& name, const AppMenuServices& services)
{
    if (resourceId == 10005)
        return std::make_shared<AppUpgradeMenu>(resourceId, name, services);
    if (resourceId == 10006)
        return std::make_shared<AppDowngradeMenu>(resourceId, name, services);
    IConfigCommandHost* host = services.configHost;
    switch (resourceId) {
    case 10000:
        return std::make_shared<AppNewBlankConfigMenu>(resourceId, name, host);
    case 10001:
        return std::make_shared<AppLoadConfigFromDeviceMenu>(resourceId, name, host);
    case 10002:
        return std::make_shared<AppSaveConfigToDeviceMenu>(resourceId, name, host);
    case 10003:
        return std::make_shared<AppConfigureFromFileMenu>(resourceId, name, host);
    case 10004:
        return std::make_shared<AppSaveConfigureToFileMenu>(resourceId, name, host);
    case 10021:
        return std::make_shared<AppPreferredSourceAddressMenu>(resourceId, name, host);
    case 10022:
    case 10023:
        return std::make_shared<AppOpenWebPageMenu>(resourceId, name, host);
    case 10020:
        // The data server keeps the base, which stays disabled: its controller is not in this
        // build.
        return std::make_shared<IAppMenu>(resourceId, name);
    default:
        return nullptr;
    }
}

} // namespace Shell
