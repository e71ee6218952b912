#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <memory>
#include <string>

class wxRibbonButtonBar;

namespace Shell {

// One application command (New Config, Load from Device, Upgrade Firmware ...). The base does
// nothing and is never enabled; each command's own class overrides what it offers.
class IAppMenu {
public:
    IAppMenu(int resourceId, std::string name);
    virtual ~IAppMenu();

    // The command's own element of the Menu reply.
    virtual void update(const boost::property_tree::ptree& element);
    virtual void execute();
    virtual bool isEnabled();
    // Why the command is disabled when no device's menu allows it: the device commands want a
    // device chosen first.
    virtual std::string disabledReason() const;
    // False for the base itself, which carries out nothing; every command class derived from it
    // has an action of its own. A command without one is shown disabled, saying why.
    virtual bool hasAction() const;

    int resourceId() const { return m_resourceId; }
    const std::string& name() const { return m_name; }
    // The button bar holding the command's ribbon button (the button has the command's id);
    // null when the command is not on the ribbon. Not owned: the ribbon owns it.
    void setRibbonButton(wxRibbonButtonBar* bar) { m_ribbonButton = bar; }
    wxRibbonButtonBar* ribbonButton() const { return m_ribbonButton; }

private:
    int m_resourceId;
    std::string m_name;
    wxRibbonButtonBar* m_ribbonButton = nullptr;
};

struct AppMenuServices;

// The command object of an application-command id; null for an id that has no command.
std::shared_ptr<IAppMenu> makeAppMenu(int resourceId, const std::string& name, const AppMenuServices& services);

} // namespace Shell
