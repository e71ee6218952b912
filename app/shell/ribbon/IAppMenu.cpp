#include "app/shell/ribbon/IAppMenu.h"

#include "app/shell/ribbon/AppConfigMenus.h"
#include "app/shell/ribbon/AppFirmwareMenus.h"

#include <boost/property_tree/ptree.hpp>

#include <set>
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
    default:
        break;
    }
    // The data server and the web configuration (two entries) keep the base, which stays
    // disabled: their controllers are not in this build.
    static const std::set<int> commands { 10020, 10022, 10023 };
    if (commands.count(resourceId) == 0)
        return nullptr;
    return std::make_shared<IAppMenu>(resourceId, name);
}

} // namespace Shell
