#include "app/gui/listview/GridMessages.h"

namespace GuiLib {

wxDEFINE_EVENT(EVT_QUOR_GRID_MESSAGE, wxThreadEvent);

void postGridMessage(wxEvtHandler* handler, GridMessage_e message, int row)
{
    auto* event = new wxThreadEvent(EVT_QUOR_GRID_MESSAGE, message);
    event->SetInt(row);
    wxQueueEvent(handler, event);
}

} // namespace GuiLib
