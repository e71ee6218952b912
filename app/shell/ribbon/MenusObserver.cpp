/*
 * Turns the Menu controller's JSON reply into command objects, ribbon panels and right-click
 * items. A reply is read and applied to new objects in local containers before the live menu is
 * touched, so a fault found on the way leaves the shown menu alone. The swap then takes the panels
 * first and the stored objects last. Later clicks and state queries go by command id through the
 * stored maps. The page and the services must be set before a reply arrives, since both are used
 * while it is handled.
 */
#include "app/shell/ribbon/MenusObserver.h"

#include "app/gui/ribbon/RibbonImages.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/ribbon/RibbonPlacement.h"

#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include <exception>

namespace Shell {

namespace {

// The title of the boxes of failures that belong to no command of the user.
constexpr const char* kMenusBoxTitle = "Quorvelin Toolkit";

} // namespace

MenusObserver::MenusObserver(ErrorReporter report)
    : m_report(std::move(report))
{
}

MenusObserver::~MenusObserver() = default;

void MenusObserver::onUpdateData(const std::string& json)
{
    std::vector<AppMenuPanel> panels;
    try {
        panels = readAppMenuReply(json);
    } catch (const std::exception& error) {
        m_report(kMenusBoxTitle, std::string("invalid JSON with Error:'") + error.what() + "'");
        return;
    }
    CommonLib::MenuItems items;
    CommandObjects commands;
    for (const AppMenuPanel& panel : panels) {
        for (const AppMenuEntry& entry : panel.menus) {
            // An entry that yields no object is passed over: it gets no right-click item here and
            // no button in replacePanels, which looks its id up in commands.
            std::shared_ptr<IAppMenu> command = makeAppMenu(entry.resourceId, entry.name, m_services);
            if (!command)
                continue;
            try {
                command->update(entry.element);
            } catch (const std::exception& error) {
                m_report(kMenusBoxTitle, std::string("invalid JSON with Error:'") + error.what() + "'");
                return;
            }
            // Stored only once update has succeeded; if an id comes twice, the later object takes
            // the earlier one's place.
            commands[entry.resourceId] = std::move(command);
            if (entry.contextShow)
                items.emplace_back(entry.resourceId, entry.name);
        }
    }
    // Must run before m_commands is replaced, because it walks the old objects there to clear
    // their button bars.
    replacePanels(panels, commands);
    m_contextItems = std::move(items);
    // The old objects go with the map unless a device menu still holds one.
    m_commands = std::move(commands);
}

void MenusObserver::replacePanels(const std::vector<AppMenuPanel>& panels, CommandObjects& commands)
{
    // Without a page no buttons are made, but the caller still stores the commands and right-click
    // items.
    if (m_page == nullptr)
        return;
    // A command object that outlives this reply (a device menu holds it) must not keep a button
    // of a panel that goes now.
    for (const auto& [unused, old] : m_commands)
        old->setRibbonButton(nullptr);
    for (wxRibbonPanel* old : m_panels)
        old->Destroy();
    m_panels.clear();
    m_buttonTexts.clear();
    for (const AppMenuPanel& panel : panels) {
        // Folded for want of room, the panel shows the picture of its first button.
        wxBitmap icon;
        for (const AppMenuEntry& entry : panel.menus)
            if (entry.ribbonShow && !icon.IsOk())
                icon = GuiLib::ribbonImage(entry.imageIndex, true);
        auto* ribbonPanel = new wxRibbonPanel(m_page, wxID_ANY, wxString::FromUTF8(panel.name), icon, wxDefaultPosition,
            wxDefaultSize, wxRIBBON_PANEL_DEFAULT_STYLE & ~wxRIBBON_PANEL_EXT_BUTTON);
        // On the first reply m_before is still null, as Ribbon asks for the menu before it makes
        // the Gauges panel; the panels then go last, and Gauges is added after them.
        placeBefore(ribbonPanel, m_before);
        auto* bar = new wxRibbonButtonBar(ribbonPanel);
        for (const AppMenuEntry& entry : panel.menus) {
            const auto command = commands.find(entry.resourceId);
            if (command == commands.end() || !entry.ribbonShow)
                continue;
            // The command id serves as the button id, so a click brings it back. The downgrade
            // button opens a list, which Ribbon::onDropDown fills with the selected device's
            // versions.
            bar->AddButton(entry.resourceId, wxString::FromUTF8(entry.name),
                GuiLib::ribbonImage(entry.imageIndex, true), GuiLib::ribbonImage(entry.imageIndex, false), wxNullBitmap,
                wxNullBitmap, entry.resourceId == kDowngradeCommand ? wxRIBBON_BUTTON_DROPDOWN : wxRIBBON_BUTTON_NORMAL,
                wxString::FromUTF8(entry.tooltip));
            // Ribbon::updateCommandStates reaches the button through this pointer to enable or
            // disable it.
            command->second->setRibbonButton(bar);
            m_buttonTexts[entry.resourceId] = { entry.name, entry.tooltip };
        }
        m_panels.push_back(ribbonPanel);
    }
    m_page->Realize();
}

void MenusObserver::onError(const std::string& json)
{
    m_report(kMenusBoxTitle, "JSON Error: " + json);
}

void MenusObserver::onCommand(int id)
{
    const auto found = m_commands.find(id);
    if (found != m_commands.end())
        found->second->execute();
}

std::string MenusObserver::buttonName(int id) const
{
    const auto found = m_buttonTexts.find(id);
    return found == m_buttonTexts.end() ? std::string() : found->second.first;
}

std::string MenusObserver::buttonTooltip(int id) const
{
    const auto found = m_buttonTexts.find(id);
    return found == m_buttonTexts.end() ? std::string() : found->second.second;
}

bool MenusObserver::hasAction(int id) const
{
    // An unknown id gives false too, so Ribbon::unavailableReason checks commandObjects before it
    // reads false as a command that does nothing.
    const auto found = m_commands.find(id);
    return found != m_commands.end() && found->second->hasAction();
}

std::string MenusObserver::disabledReason(int id) const
{
    const auto found = m_commands.find(id);
    return found != m_commands.end() ? found->second->disabledReason() : std::string();
}

bool MenusObserver::isCommandEnabled(int id)
{
    const auto found = m_commands.find(id);
    return found != m_commands.end() && found->second->isEnabled();
}

} // namespace Shell
