#pragma once
#include <wx/event.h>

namespace GuiLib {

// The table views' private messages, queued to a window as GridMessageEvent with the message
// as the event id and the row (where one is meant) as its int.
enum GridMessage_e : int {
    WM_GRID_RELOAD = 1524,
    WM_GRID_RESET_ROWS = 1525,
    WM_GRID_SHOW_LAST_ROW = 1526,
    WM_PANE_RELOAD = 1527,
    WM_GRID_SELECT_ROW = 1528,
    WM_PANE_UPDATE = 1529,
};

wxDECLARE_EVENT(EVT_QUOR_GRID_MESSAGE, wxThreadEvent);

// Queues message to handler from any thread; the handler sees it on the GUI thread.
void postGridMessage(wxEvtHandler* handler, GridMessage_e message, int row = 0);

} // namespace GuiLib
