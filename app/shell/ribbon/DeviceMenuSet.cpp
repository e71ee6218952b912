/*
 * Holds what one device offers: its menus by command id, the sub-commands those menus add, and the
 * reasons given for hidden commands. update() rebuilds all three from a reply, and the other calls
 * look an id up among the menus first and the sub-commands second. The menus point to application
 * commands owned by the caller's table, which must therefore outlive them.
 */
#include "app/shell/ribbon/DeviceMenuSet.h"

#include "app/shell/ribbon/IAppMenu.h"

#include <boost/property_tree/ptree.hpp>

namespace Shell {

DeviceMenuSet::DeviceMenuSet(std::uint64_t deviceId)
    : m_deviceId(deviceId)
{
}

void DeviceMenuSet::update(const boost::property_tree::ptree& reply, const CommandObjects& commands)
{
    // Sub-commands go before the menus, because the downgrade menu owns the ones it adds.
    m_subCommands.clear();
    m_menus.clear();
    m_hiddenReasons.clear();
    for (const auto& [unused, entry] : reply.get_child("menus_options")) {
        const int id = entry.get<int>("resource_id");
        const bool show = entry.get<bool>("menu_show");
        const auto command = commands.find(id);
        // The reason is optional; an empty one makes disabledReason() use its general sentence.
        if (!show)
            m_hiddenReasons[id] = entry.get<std::string>("reason", std::string());
        // A command the application does not have is skipped even if the device shows it, since
        // there is no object for the menu to work with.
        if (!show || command == commands.end())
            continue;
        IAppMenu* appMenu = command->second.get();
        std::shared_ptr<IDeviceMenu> menu = makeDeviceMenu(m_deviceId, id, appMenu->name(), appMenu, show);
        if (!menu)
            continue;
        m_menus[id] = menu;
        // Gives the menu its own part of the reply and lets it add sub-commands to the shared
        // table.
        menu->update(appMenu, entry, m_subCommands);
    }
    m_description = reply.get<std::string>("device_desc");
}

bool DeviceMenuSet::isCommandEnabled(int id)
{
    if (const auto menu = m_menus.find(id); menu != m_menus.end())
        return menu->second->isEnabled();
    // A sub-command has no state of its own to ask: being in the table means it is enabled.
    return m_subCommands.count(id) != 0;
}

std::string DeviceMenuSet::disabledReason(int id)
{
    if (const auto menu = m_menus.find(id); menu != m_menus.end())
        return menu->second->isEnabled() ? std::string() : menu->second->disabledReason();
    if (m_subCommands.count(id) != 0)
        return {};
    const auto hidden = m_hiddenReasons.find(id);
    if (hidden != m_hiddenReasons.end() && !hidden->second.empty())
        return hidden->second;
    return "The selected device does not offer this command.";
}

// Does not test whether the command is enabled, and does nothing for an id found in neither table.
void DeviceMenuSet::runCommand(int id)
{
    if (const auto menu = m_menus.find(id); menu != m_menus.end()) {
        // The menu stays alive while it runs, even if a reply during its dialog replaces it.
        const std::shared_ptr<IDeviceMenu> running = menu->second;
        running->execute();
        return;
    }
    if (const auto sub = m_subCommands.find(id); sub != m_subCommands.end()) {
        // Keeps the owning downgrade menu (and so the sub-command) alive while it runs.
        const auto owner = m_menus.find(10006);
        const std::shared_ptr<IDeviceMenu> keep = owner != m_menus.end() ? owner->second : nullptr;
        sub->second->execute();
    }
}

void DeviceMenuSet::notifyMenus()
{
    // Walks the live map, so a hook must not cause an update() of this set, which would clear the
    // map under the loop.
    for (const auto& [id, menu] : m_menus)
        menu->hook();
}

std::vector<std::pair<int, std::string>> DeviceMenuSet::ribbonEntries(int id) const
{
    const auto menu = m_menus.find(id);
    return menu != m_menus.end() ? menu->second->ribbonEntries() : std::vector<std::pair<int, std::string>> {};
}

const IDeviceMenu* DeviceMenuSet::menu(int id) const
{
    const auto menu = m_menus.find(id);
    // The set keeps ownership; the pointer may dangle after the next update().
    return menu != m_menus.end() ? menu->second.get() : nullptr;
}

std::string deviceIdentityKey(const std::string& description)
{
    // Takes the text between the first "(" and the last ")": "Gateway (SN 42)" gives "SN 42", and
    // inner brackets stay in the key. Without brackets the whole description is the key.
    const std::size_t open = description.find('(');
    const std::size_t begin = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = description.rfind(')');
    // A ")" that stands before the "(" is ignored, which also keeps the length below from going
    // negative: ") x (y" gives "y".
    const std::size_t end = close == std::string::npos || close < begin ? description.size() : close;
    return description.substr(begin, end - begin);
}

} // namespace Shell
