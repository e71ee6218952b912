#include "app/shell/ribbon/IAppMenu.h"

#include <boost/property_tree/ptree.hpp>

#include <set>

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

std::shared_ptr<IAppMenu> makeAppMenu(int resourceId, const std::string& name)
{
    // Upgrade and downgrade firmware, load from and send to a device, the data server, the
    // preferred source address, the web configuration (two entries), new, load and save a
    // document. Until a command's own class exists it gets the base, which stays disabled.
    static const std::set<int> commands { 10005, 10006, 10001, 10002, 10020, 10021, 10022, 10023, 10000, 10003, 10004 };
    if (commands.count(resourceId) == 0)
        return nullptr;
    return std::make_shared<IAppMenu>(resourceId, name);
}

} // namespace Shell
