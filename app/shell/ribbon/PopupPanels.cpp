#include "app/shell/ribbon/PopupPanels.h"

#include <wx/combo.h>
#include <wx/popupwin.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include <algorithm>
#include <vector>

namespace Shell {

namespace {

// The bar's folded panels whose popup is open.
std::vector<wxRibbonPanel*> panelsWithPopup(wxRibbonBar& bar)
{
    std::vector<wxRibbonPanel*> open;
    for (std::size_t index = 0; index < bar.GetPageCount(); ++index)
        for (wxWindow* child : bar.GetPage(index)->GetChildren())
            if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->GetExpandedPanel() != nullptr)
                open.push_back(panel);
    return open;
}

// The window is the ancestor or lies in it, or in a popup window opened by one of its controls
// (a combo's drop-down list), which stands as a top-level window of its own, owned by the control.
bool belongsTo(wxWindow* window, wxWindow* ancestor)
{
    for (wxWindow* at = window; at != nullptr; at = at->GetParent()) {
        if (at == ancestor)
            return true;
        // A dialog or frame is a window of its own, whoever owns it: only popups are followed.
        if (at->IsTopLevel() && dynamic_cast<wxPopupWindow*>(at) == nullptr)
            return false;
    }
    return false;
}

// The panel shown in the open popup that holds the window; null when the window lies in none.
wxRibbonPanel* shownPanelHolding(wxRibbonBar& bar, wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (wxRibbonPanel* panel : panelsWithPopup(bar))
        if (belongsTo(window, wxGetTopLevelParent(panel->GetExpandedPanel())))
            return panel->GetExpandedPanel();
    return nullptr;
}

// A combo in the window whose drop-down list is open. (A choice's list is GTK's own menu, which
// takes every key and press while it is open: none reaches the program then.)
bool hasOpenList(wxWindow* window)
{
    if (auto* combo = dynamic_cast<wxComboCtrl*>(window); combo != nullptr && combo->IsPopupShown())
        return true;
    for (wxWindow* child : window->GetChildren())
        if (hasOpenList(child))
            return true;
    return false;
}

// A control that held the keyboard as its popup closed is moved back into the folded panel and
// hidden with the keyboard on it, and GTK then takes the keyboard from it again and again ("lost
// focus even though it didn't have it" on standard error). The popup's own panel, which goes with
// the popup, holds the keyboard instead.
void takeKeyboardFromControls(wxRibbonPanel* shown)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && focus != shown && belongsTo(focus, shown))
        shown->SetFocus();
}

} // namespace

void closePopupPanels(wxRibbonBar& bar)
{
    for (wxRibbonPanel* panel : panelsWithPopup(bar)) {
        takeKeyboardFromControls(panel->GetExpandedPanel());
        panel->HideExpanded();
    }
}

bool isInPopupPanel(wxRibbonBar& bar, wxWindow* window)
{
    const std::vector<wxRibbonPanel*> open = panelsWithPopup(bar);
    return std::find(open.begin(), open.end(), window) != open.end() || shownPanelHolding(bar, window) != nullptr;
}

PopupPanelCloser::PopupPanelCloser(wxRibbonBar& bar)
    : m_bar(bar)
{
    wxEvtHandler::AddFilter(this);
}

PopupPanelCloser::~PopupPanelCloser()
{
    wxEvtHandler::RemoveFilter(this);
}

int PopupPanelCloser::FilterEvent(wxEvent& event)
{
    // Every event of the program passes here: only these few are looked at.
    const wxEventType type = event.GetEventType();
    const bool press = type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN;
    if (!press && type != wxEVT_KILL_FOCUS && type != wxEVT_CHAR_HOOK)
        return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (type == wxEVT_KILL_FOCUS)
        return keepPopupAsKeyboardLeaves(static_cast<wxFocusEvent&>(event), window);
    if (type == wxEVT_CHAR_HOOK)
        return closeOnEscape(static_cast<wxKeyEvent&>(event), window);
    if (!isInPopupPanel(m_bar, window)) {
        // A press elsewhere ends the popup before the window pressed sees it, as a menu ends.
        closePopupPanels(m_bar);
    } else if (auto* panel = dynamic_cast<wxRibbonPanel*>(window); panel && panel->GetExpandedPanel() != nullptr) {
        // A press on the folded panel closes its popup (the toolkit's part).
        takeKeyboardFromControls(panel->GetExpandedPanel());
    }
    return Event_Skip;
}

int PopupPanelCloser::keepPopupAsKeyboardLeaves(wxFocusEvent& event, wxWindow* window)
{
    // The toolkit closes a popup as soon as the keyboard leaves it. A choice's or combo's list
    // takes the keyboard as it opens, so the popup went from under the list, taking the control
    // with it. The program closes the popups itself (a press elsewhere, Escape, a command chosen
    // from a popup's menu); for the toolkit the keyboard stays in the popup.
    wxRibbonPanel* shown = shownPanelHolding(m_bar, window);
    if (shown == nullptr || belongsTo(event.GetWindow(), shown))
        return Event_Skip;
    // The popup's own panel: the toolkit's closing is all that it does with the loss.
    if (window == shown)
        return Event_Processed;
    // A control: it takes the loss as always, and the toolkit, told that the keyboard went to
    // the control itself, keeps following it there.
    event.SetWindow(window);
    return Event_Skip;
}

int PopupPanelCloser::closeOnEscape(wxKeyEvent& event, wxWindow* window)
{
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers())
        return Event_Skip;
    // The keys go to the popup once it was clicked, and before that to the main window: a window
    // manager hands the keyboard to the window clicked, not to a popup that appears.
    if (window == nullptr
        || (wxGetTopLevelParent(window) != wxGetTopLevelParent(&m_bar) && shownPanelHolding(m_bar, window) == nullptr))
        return Event_Skip;
    const std::vector<wxRibbonPanel*> open = panelsWithPopup(m_bar);
    // Escape in an open list closes the list only.
    if (open.empty()
        || std::any_of(open.begin(), open.end(), [](wxRibbonPanel* panel) { return hasOpenList(panel->GetExpandedPanel()); }))
        return Event_Skip;
    closePopupPanels(m_bar);
    m_bar.SetFocus();
    return Event_Processed;
}

} // namespace Shell
