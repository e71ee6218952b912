#include "app/gui/jsoncontrols/QuorStaticMFC.h"

#include <wx/settings.h>

QuorStaticMFC::QuorStaticMFC()
    : m_background(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))
{
}

bool QuorStaticMFC::create(
    const wxString& text, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // Fixed size: the page measured the text for it.
    if (!Create(parent, id, text, pos, size, wxST_NO_AUTORESIZE))
        return false;
    SetBackgroundColour(m_background);
    SetForegroundColour(*wxBLACK);
    return true;
}

bool QuorStaticMFC::onCommand(unsigned int, unsigned int)
{
    return true;
}

void QuorStaticMFC::applyJson(const boost::property_tree::ptree&)
{
    // A label has no data of its own; it only shows itself again.
    Refresh();
}
