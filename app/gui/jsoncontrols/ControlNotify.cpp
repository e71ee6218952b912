#include "app/gui/jsoncontrols/ControlNotify.h"

#include <wx/window.h>

namespace GUILib {

wxDEFINE_EVENT(EVT_CONTROL_NOTIFY, wxCommandEvent);

void postControlNotify(wxWindow& control, unsigned int code)
{
    wxCommandEvent event(EVT_CONTROL_NOTIFY, control.GetId());
    event.SetInt(static_cast<int>(code));
    event.SetEventObject(&control);
    // Processed at once, as a control's notification reaches its parent during the change.
    control.GetEventHandler()->ProcessEvent(event);
}

} // namespace GUILib
