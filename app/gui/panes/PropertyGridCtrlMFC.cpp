#include "app/gui/panes/PropertyGridCtrlMFC.h"

namespace GuiLib {

PropertyGridCtrlMFC::PropertyGridCtrlMFC(wxWindow* parent, wxWindowID id)
    // Made with a size of its own: at no size at all its description area asks GTK for a negative width.
    : wxPropertyGridManager(parent, id, wxDefaultPosition, wxSize(200, 300),
        wxPG_DESCRIPTION | wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxTAB_TRAVERSAL)
{
    AddPage();
}

void PropertyGridCtrlMFC::clearProperties()
{
    GetGrid()->Clear();
}

} // namespace GuiLib
