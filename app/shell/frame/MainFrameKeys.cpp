// The main frame's keyboard: shortcuts for the pane commands, Refresh and logging, moving
// between the panes, and the command menu of F10. The keys are seen before any pane's control
// (a list would otherwise take Ctrl+Tab and F6 as its own).
#include "app/shell/frame/MainFrame.h"

#include "app/gui/panes/GridPaneMFC.h"
#include "app/shell/ribbon/PaneCommands.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/ribbon/bar.h>

#include <array>
#include <string>

namespace Shell {

namespace {

// Commands of keys that no ribbon element has.
enum KeyCommand_e { KEY_NEXT_PANE = 12100, KEY_PREVIOUS_PANE, KEY_COMMAND_MENU };

struct FrameKey_s {
    int modifiers; // wxMOD_* as the key event gives them
    int keyCode;
    int command; // a RibbonCommand_e or a KeyCommand_e
};

// The configuration commands of the Document and Device Configuration panels.
enum DocumentCommand_e {
    DOC_NEW_CONFIG = 10000,
    DOC_LOAD_FROM_DEVICE = 10001,
    DOC_SEND_TO_DEVICE = 10002,
    DOC_LOAD_FROM_FILE = 10003,
    DOC_SAVE_TO_FILE = 10004,
};

// The pane that holds the configuration documents' tabs; the walk of F6 ends there.
const char* const kDocumentsPane = "documents";

// The pane commands' Ctrl+digit keys come from their own table.
constexpr std::array<FrameKey_s, 12> kFrameKeys { {
    { wxMOD_NONE, WXK_F5, CMD_REFRESH },
    { wxMOD_CONTROL | wxMOD_SHIFT, 'R', CMD_REFRESH },
    { wxMOD_CONTROL, 'L', CMD_ENABLE_LOGGING },
    { wxMOD_CONTROL | wxMOD_SHIFT, 'L', CMD_LOGGING_LOCATION },
    { wxMOD_NONE, WXK_F6, KEY_NEXT_PANE },
    { wxMOD_SHIFT, WXK_F6, KEY_PREVIOUS_PANE },
    { wxMOD_CONTROL, WXK_TAB, KEY_NEXT_PANE },
    { wxMOD_CONTROL | wxMOD_SHIFT, WXK_TAB, KEY_PREVIOUS_PANE },
    { wxMOD_NONE, WXK_F10, KEY_COMMAND_MENU },
    { wxMOD_CONTROL, 'N', DOC_NEW_CONFIG },
    { wxMOD_CONTROL, 'O', DOC_LOAD_FROM_FILE },
    { wxMOD_CONTROL, 'S', DOC_SAVE_TO_FILE },
} };

// The command menu: (command, text with its key), in the order shown; 0 is a separator.
struct MenuEntry_s {
    int command;
    const char* text;
};
constexpr std::array<MenuEntry_s, 16> kCommandMenu { {
    { DOC_NEW_CONFIG, "New Config\tCtrl+N" },
    { DOC_LOAD_FROM_DEVICE, "Load from Device" },
    { DOC_SEND_TO_DEVICE, "Send to Device" },
    { DOC_LOAD_FROM_FILE, "Load from File\tCtrl+O" },
    { DOC_SAVE_TO_FILE, "Save to File\tCtrl+S" },
    { CMD_CLOSE_DOCUMENT, "Close" },
    { 0, nullptr },
    { CMD_REFRESH, "Refresh\tF5" },
    { CMD_ENABLE_LOGGING, "Enable/Disable Logging\tCtrl+L" },
    { CMD_LOGGING_LOCATION, "Set save location...\tCtrl+Shift+L" },
    { 0, nullptr },
    { KEY_NEXT_PANE, "Next pane\tF6" },
    { KEY_PREVIOUS_PANE, "Previous pane\tShift+F6" },
    { CMD_RESET_VIEWS, "Reset views" },
    { CMD_STATUS_BAR, "Status Bar" },
    { CMD_EXIT, "Exit" },
} };

// The window that takes the keyboard in a pane: a list's grid rather than its pane, the active
// document rather than the documents' tabs.
wxWindow* keyboardTarget(wxWindow* pane)
{
    if (auto* grid = dynamic_cast<GuiLib::GridPaneMFC*>(pane))
        return &grid->list();
    if (auto* documents = dynamic_cast<wxAuiNotebook*>(pane); documents && documents->GetCurrentPage() != nullptr)
        return documents->GetCurrentPage();
    return pane;
}

} // namespace

void MainFrame::bindKeys()
{
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!onKey(event.GetModifiers(), event.GetKeyCode()))
            event.Skip();
    });
}

bool MainFrame::onKey(int modifiers, int keyCode)
{
    // Tab in a list goes on to the next pane: a list is its pane's only control, and a pane
    // alone would hand the keyboard straight back to it. A cell being edited keeps its Tab, and
    // a document, which has many controls, walks them itself.
    if (keyCode == WXK_TAB && (modifiers & ~wxMOD_SHIFT) == 0) {
        wxGrid* list = nullptr;
        for (wxWindow* window = wxWindow::FindFocus(); window != nullptr && list == nullptr; window = window->GetParent())
            list = dynamic_cast<wxGrid*>(window);
        if (list != nullptr && list->IsCellEditControlShown())
            return false;
        if (focusedPane() == kDocumentsPane) {
            walkDocument(modifiers == wxMOD_NONE);
            return true;
        }
        if (list == nullptr)
            return false;
        focusNextPane(modifiers == wxMOD_NONE);
        return true;
    }
    if (modifiers == wxMOD_CONTROL && keyCode >= '1' && keyCode <= '9') {
        for (const PaneCommand_s& command : paneCommands()) {
            if (command.digit == keyCode - '0' && m_dock.GetPane(command.pane).IsOk()) {
                runKeyCommand(command.command);
                return true;
            }
        }
        return false;
    }
    for (const FrameKey_s& key : kFrameKeys) {
        if (key.modifiers == modifiers && key.keyCode == keyCode) {
            runKeyCommand(key.command);
            return true;
        }
    }
    return false;
}

void MainFrame::runKeyCommand(int command)
{
    if (const PaneCommand_s* pane = paneCommandOf(command)) {
        showAndFocusPane(pane->pane);
        return;
    }
    switch (command) {
    case KEY_NEXT_PANE:
        focusNextPane(true);
        return;
    case KEY_PREVIOUS_PANE:
        focusNextPane(false);
        return;
    case KEY_COMMAND_MENU:
        showCommandMenu();
        return;
    default:
        // The ribbon's commands, as a click on their element; a window without a ribbon has
        // none of them.
        if (m_ribbon)
            m_ribbon->runCommand(command);
    }
}

void MainFrame::showAndFocusPane(const std::string& name)
{
    wxAuiPaneInfo& pane = m_dock.GetPane(wxString::FromUTF8(name));
    if (!pane.IsOk() || pane.window == nullptr)
        return;
    if (!pane.IsShown()) {
        pane.Show();
        m_dock.Update();
    }
    keyboardTarget(pane.window)->SetFocus();
}

void MainFrame::walkDocument(bool forward)
{
    wxWindow* document = keyboardTarget(m_dock.GetPane(kDocumentsPane).window);
    wxWindow* focus = wxWindow::FindFocus();
    bool inDocument = false;
    for (wxWindow* window = focus; window != nullptr && !inDocument; window = window->GetParent())
        inDocument = window == document;
    // From the tabs, into the active document; within it, the document walks its controls.
    if (document == nullptr || !inDocument || focus == document) {
        if (document != nullptr)
            document->SetFocus();
        return;
    }
    // GTK walks the focus by its own order, out of the document: the step is asked of the
    // control's containers instead, the nearest that takes it first.
    wxNavigationKeyEvent step;
    step.SetDirection(forward);
    step.SetFromTab(true);
    step.SetCurrentFocus(focus);
    for (wxWindow* window = focus; window != document; window = window->GetParent()) {
        step.SetEventObject(window);
        if (window->GetParent()->GetEventHandler()->ProcessEvent(step))
            return;
    }
}

void MainFrame::keepKeyboardAsDocumentsGo()
{
    // GTK hands the keyboard of a window to nothing when the control holding it goes, and a
    // window whose keyboard is nowhere takes no key at all, not even its shortcuts (Ctrl+O
    // would open nothing): the first pane takes it, as the first F6 would give it.
    if (wxWindow::FindFocus() != nullptr && focusedPane() != kDocumentsPane)
        return;
    for (const PaneCommand_s& command : paneCommands()) {
        const wxAuiPaneInfo& pane = m_dock.GetPane(command.pane);
        if (pane.IsOk() && pane.IsShown() && pane.window != nullptr) {
            keyboardTarget(pane.window)->SetFocus();
            return;
        }
    }
}

std::string MainFrame::focusedPane() const
{
    for (wxWindow* window = wxWindow::FindFocus(); window != nullptr && window != this; window = window->GetParent()) {
        const wxAuiPaneInfo& pane = const_cast<wxAuiManager&>(m_dock).GetPane(window);
        if (pane.IsOk() && pane.name != "ribbon")
            return pane.name.utf8_string();
    }
    return {};
}

void MainFrame::focusNextPane(bool forward)
{
    // The panes in the order of their commands; the walk starts after the pane with the
    // keyboard, or at the first one when none has it.
    std::vector<std::string> shown;
    for (const PaneCommand_s& command : paneCommands()) {
        const wxAuiPaneInfo& pane = m_dock.GetPane(command.pane);
        if (pane.IsOk() && pane.IsShown() && pane.window != nullptr)
            shown.push_back(command.pane);
    }
    if (const wxAuiPaneInfo& documents = m_dock.GetPane(kDocumentsPane); documents.IsOk() && documents.IsShown())
        shown.push_back(kDocumentsPane);
    if (shown.empty())
        return;
    const std::string current = focusedPane();
    const auto at = std::find(shown.begin(), shown.end(), current);
    std::size_t next = 0;
    if (at == shown.end())
        next = forward ? 0 : shown.size() - 1;
    else if (forward)
        next = (static_cast<std::size_t>(at - shown.begin()) + 1) % shown.size();
    else
        next = (static_cast<std::size_t>(at - shown.begin()) + shown.size() - 1) % shown.size();
    showAndFocusPane(shown[next]);
}

void MainFrame::showCommandMenu()
{
    // Menu item ids are the commands' places in this list: some commands' own ids are beyond
    // what a menu item may have.
    std::vector<int> commands;
    wxMenu menu;
    const auto append = [&](int command, const wxString& text, bool enabled) {
        commands.push_back(command);
        menu.Append(wxID_HIGHEST + static_cast<int>(commands.size()), text)->Enable(enabled);
    };
    for (const PaneCommand_s& command : paneCommands()) {
        if (m_dock.GetPane(command.pane).IsOk())
            append(command.command, wxString::Format("%s\tCtrl+%d", command.label, command.digit), true);
    }
    menu.AppendSeparator();
    for (const MenuEntry_s& entry : kCommandMenu) {
        if (entry.command == 0) {
            menu.AppendSeparator();
            continue;
        }
        const bool ribbonCommand = entry.command < KEY_NEXT_PANE;
        if (ribbonCommand && !m_ribbon)
            continue;
        append(entry.command, entry.text, !ribbonCommand || m_ribbon->isCommandEnabled(entry.command));
    }
    // Below the ribbon's tabs at the left edge: the keyboard has no pointer position to offer.
    wxPoint at(8, 8);
    if (m_ribbon)
        at = ScreenToClient(m_ribbon->bar()->ClientToScreen(wxPoint(8, m_ribbon->bar()->GetSize().y / 3)));
    const int chosen = m_menuRunner ? m_menuRunner(*this, menu, at) : GetPopupMenuSelectionFromUser(menu, at);
    const int index = chosen - wxID_HIGHEST - 1;
    if (chosen != wxID_NONE && index >= 0 && index < static_cast<int>(commands.size()))
        runKeyCommand(commands[static_cast<std::size_t>(index)]);
}

} // namespace Shell
