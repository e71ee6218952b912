#include "app/shell/ribbon/PopupPanels.h"

#include <wx/popupwin.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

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

// The window lies in the popup's own window, or in a popup window opened by one of its controls
// (a combo's drop-down list), which stands as a top-level window of its own, owned by the control.
bool belongsToPopup(wxWindow* window, wxWindow* popup)
{
    for (wxWindow* at = window; at != nullptr; at = at->GetParent()) {
        if (at == popup)
            return true;
        // A dialog or frame is a window of its own, whoever owns it: only popups are followed.
        if (at->IsTopLevel() && dynamic_cast<wxPopupWindow*>(at) == nullptr)
            return false;
    }
    return false;
}

} // namespace

void closePopupPanels(wxRibbonBar& bar)
{
    for (wxRibbonPanel* panel : panelsWithPopup(bar))
        panel->HideExpanded();
}

bool isInPopupPanel(wxRibbonBar& bar, wxWindow* window)
{
    if (window == nullptr)
        return false;
    for (wxRibbonPanel* panel : panelsWithPopup(bar))
        if (window == panel || belongsToPopup(window, wxGetTopLevelParent(panel->GetExpandedPanel())))
            return true;
    return false;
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
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN && type != wxEVT_MIDDLE_DOWN)
        return Event_Skip;
    // A press elsewhere ends the popup before the window pressed sees it, as a menu ends.
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); !isInPopupPanel(m_bar, window))
        closePopupPanels(m_bar);
    return Event_Skip;
}

} // namespace Shell
