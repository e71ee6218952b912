#pragma once
#include <wx/choice.h>

#include <string>

namespace GuiTest {

// Picks the item with the text in a choice control as a user does: the selection changes and
// the control's handlers hear of it.
inline void pickChoice(wxChoice& choice, const std::string& item)
{
    choice.SetStringSelection(wxString::FromUTF8(item));
    wxCommandEvent picked(wxEVT_CHOICE, choice.GetId());
    picked.SetEventObject(&choice);
    picked.SetInt(choice.GetSelection());
    choice.GetEventHandler()->ProcessEvent(picked);
}

} // namespace GuiTest
