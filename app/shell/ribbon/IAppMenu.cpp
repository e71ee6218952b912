#include "app/shell/ribbon/IAppMenu.h"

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
    // Load from and send to a device, the data server, the preferred source address, the web
    // configuration (two entries), new, load and save a document. Configuration documents are
    // not in this build: these keep the base, which stays disabled.
    static const std::set<int> commands { 10001, 10002, 10020, 10021, 10022, 10023, 10000, 10003, 10004 };
    if (commands.count(resourceId) == 0)
        return nullptr;
    return std::make_shared<IAppMenu>(resourceId, name);
}

} // namespace Shell
