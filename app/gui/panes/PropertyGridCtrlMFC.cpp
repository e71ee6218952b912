#include "app/gui/panes/PropertyGridCtrlMFC.h"

namespace GuiLib {

PropertyGridCtrlMFC::PropertyGridCtrlMFC(wxWindow* parent, wxWindowID id)
    : wxPropertyGridManager(parent, id, wxDefaultPosition, wxDefaultSize,
          wxPG_DESCRIPTION | wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxTAB_TRAVERSAL)
{
    AddPage();
}

void PropertyGridCtrlMFC::clearProperties()
{
    GetGrid()->Clear();
}

} // namespace GuiLib
