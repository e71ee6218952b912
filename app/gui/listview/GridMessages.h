#pragma once
#include <wx/event.h>

#include <mutex>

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
    WM_GRID_MAIL_FAILED = 1530,
};

wxDECLARE_EVENT(EVT_QUOR_GRID_MESSAGE, wxThreadEvent);

// Queues message to handler from any thread; the handler sees it on the GUI thread.
void postGridMessage(wxEvtHandler* handler, GridMessage_e message, int row = 0);

// Where threads that may outlive a window post its messages: once the window has let go of it
// (in its destructor), what they post goes nowhere.
class GridMessageTarget {
public:
    explicit GridMessageTarget(wxEvtHandler* handler)
        : m_handler(handler)
    {
    }
    // From any thread.
    void post(GridMessage_e message, int row = 0);
    // On the GUI thread, before the handler goes; waits for a post under way.
    void release();

private:
    std::mutex m_lock;
    wxEvtHandler* m_handler;
};

} // namespace GuiLib
