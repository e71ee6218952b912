#pragma once
#include <wx/event.h>

namespace GUILib {

// What a page control tells its parent, as a command event whose id is the control's and whose
// int is one of these codes. Focus loss is not a command event in wx; the controls turn it into
// one, so the page sees every notification in one place.
enum ControlNotifyCode_e : unsigned int {
    NotifyButtonClicked = 0, // BN_CLICKED
    NotifyButtonDoubleClicked = 5, // BN_DOUBLECLICKED
    NotifyButtonKillFocus = 7, // BN_KILLFOCUS
    NotifyComboSelEndOk = 9, // CBN_SELENDOK
    NotifyEditKillFocus = 0x200, // EN_KILLFOCUS
    NotifyEditChange = 0x300, // EN_CHANGE
};

wxDECLARE_EVENT(EVT_CONTROL_NOTIFY, wxCommandEvent);

// Sends code from control to the control's parent (the event propagates upwards).
void postControlNotify(wxWindow& control, unsigned int code);

} // namespace GUILib
