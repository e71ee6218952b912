/*
 * Queues list messages as wx thread events, directly to a handler or through a target that can be
 * cut off from its window.
 */
#include "app/gui/listview/GridMessages.h"

namespace GuiLib {

wxDEFINE_EVENT(EVT_QUOR_GRID_MESSAGE, wxThreadEvent);

void postGridMessage(wxEvtHandler* handler, GridMessage_e message, int row)
{
    auto* event = new wxThreadEvent(EVT_QUOR_GRID_MESSAGE, message);
    event->SetInt(row);
    wxQueueEvent(handler, event);
}

void GridMessageTarget::post(GridMessage_e message, int row)
{
    // Held while queueing, so the handler cannot go between the check and its use.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_handler != nullptr)
        postGridMessage(m_handler, message, row);
}

void GridMessageTarget::release()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = nullptr;
}

} // namespace GuiLib
