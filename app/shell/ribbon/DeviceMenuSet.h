#pragma once
#include "app/shell/ribbon/DeviceMenus.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Shell {

// The commands one device allows, made from its DeviceMenu reply: one device menu per shown
// command id and one sub-command per earlier firmware version. GUI thread only.
class DeviceMenuSet {
public:
    using CommandObjects = std::map<int, std::shared_ptr<IAppMenu>>;

    explicit DeviceMenuSet(std::uint64_t deviceId);

    // Makes the menus anew from a reply: a command gets a menu when the reply shows it and an
    // application command of its id exists. Menus and sub-commands are emptied together, so a
    // version a later reply no longer lists is neither enabled nor run. A missing or mistyped
    // key throws the property-tree error; the menus made before it stay.
    void update(const boost::property_tree::ptree& reply, const CommandObjects& commands);

    bool isCommandEnabled(int id);
    // Why the command is disabled for the device (empty while it is enabled): the menu's own
    // reason, or the reason the reply gave for a command it does not show.
    std::string disabledReason(int id);
    // Nothing for an id the set does not hold.
    void runCommand(int id);
    void notifyMenus();
    // The drop-down items of a command's ribbon button (only the downgrade has some).
    std::vector<std::pair<int, std::string>> ribbonEntries(int id) const;

    std::uint64_t deviceId() const { return m_deviceId; }
    const std::string& description() const { return m_description; }
    const IDeviceMenu* menu(int id) const;

private:
    std::map<int, std::shared_ptr<IDeviceMenu>> m_menus;
    DeviceSubCommands m_subCommands;
    std::map<int, std::string> m_hiddenReasons; // the commands the reply does not show
    std::uint64_t m_deviceId;
    std::string m_description;
};

// The part of a device description between its first "(" and last ")": the serial identity
// that stays when the device comes back under another id. The whole text without "(".
std::string deviceIdentityKey(const std::string& description);

} // namespace Shell
