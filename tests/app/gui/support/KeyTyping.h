#pragma once
#include <wx/textctrl.h>

#include <string>

namespace GuiTest {

// Sends key to a text control as the window system would: key-down, then the character; a
// character that the control's handlers let through is inserted as the native control would.
inline void typeKey(wxTextCtrl& text, int key)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetEventObject(&text);
    if (text.GetEventHandler()->ProcessEvent(down))
        return; // consumed
    if (key >= WXK_START || key < 32)
        return; // no character follows
    wxKeyEvent character(wxEVT_CHAR);
    character.m_keyCode = key;
    character.m_uniChar = static_cast<wxChar>(key);
    character.SetEventObject(&text);
    if (!text.GetEventHandler()->ProcessEvent(character))
        text.WriteText(wxString(static_cast<wxChar>(key)));
}

inline void typeText(wxTextCtrl& text, const std::string& keys)
{
    for (char key : keys)
        typeKey(text, key);
}

} // namespace GuiTest
