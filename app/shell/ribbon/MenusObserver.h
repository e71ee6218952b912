#pragma once
#include "app/shell/ribbon/AppFirmwareMenus.h"
#include "app/shell/ribbon/AppMenuReply.h"
#include "app/shell/ribbon/IAppMenu.h"
#include "common/errors/IAppDataObserver.h"
#include "common/tables/IGridTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxRibbonPage;
class wxRibbonPanel;
class wxWindow;

namespace Shell {

// The application menu as the Menu controller describes it: ribbon panels with a button per
// command shown on the ribbon, the device panes' right-click items, and one command object per
// command id. Runs on the GUI thread only (the controller answers the menu request there).
class MenusObserver : public CommonLib::IAppDataObserver {
public:
    using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;
    using CommandObjects = std::map<int, std::shared_ptr<IAppMenu>>;

    explicit MenusObserver(ErrorReporter report);
    ~MenusObserver() override;

    // Where the panels go: the category page, and the panel they are placed before (null: after
    // the page's last panel). Neither is owned.
    void setRibbonCategory(wxRibbonPage* page) { m_page = page; }
    void setPanelsBefore(wxWindow* panel) { m_before = panel; }
    // What the firmware commands made from the next reply use.
    void setServices(AppMenuServices services) { m_services = std::move(services); }

    // Builds the menu from a whole reply. A later reply replaces the panels, items and objects of
    // the earlier one; a reply with a fault is reported and leaves everything as it was.
    void onUpdateData(const std::string& json) override;
    void onError(const std::string& json) override;

    void onCommand(int id);
    // False for an id without a command object.
    bool isCommandEnabled(int id);
    // The command object's reason for being disabled; empty for an id without one.
    std::string disabledReason(int id) const;

    const CommonLib::MenuItems& getContextMenuItems() const { return m_contextItems; }
    // Shared: a holder of a command object keeps it alive when a later reply replaces the map.
    const CommandObjects& commandObjects() const { return m_commands; }
    const std::vector<wxRibbonPanel*>& panels() const { return m_panels; }
    // The ribbon button's name and tooltip of a command, as the reply gave them; empty for an id
    // without a button.
    std::string buttonName(int id) const;
    std::string buttonTooltip(int id) const;
    // True when the id's command object carries something out (see IAppMenu::hasAction); false
    // for an id without one.
    bool hasAction(int id) const;

private:
    void replacePanels(const std::vector<AppMenuPanel>& panels, CommandObjects& commands);

    ErrorReporter m_report;
    AppMenuServices m_services;
    CommonLib::MenuItems m_contextItems;
    CommandObjects m_commands;
    std::map<int, std::pair<std::string, std::string>> m_buttonTexts; // id: name, tooltip
    wxRibbonPage* m_page = nullptr;
    wxWindow* m_before = nullptr;
    std::vector<wxRibbonPanel*> m_panels; // owned by the page
};

} // namespace Shell
