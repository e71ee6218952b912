#pragma once
#include <wx/statusbr.h>

namespace Shell {

// The main window's status bar. A field's new text is drawn where the field has room; while the
// window passes through sizes of a few pixels (as it is mapped or maximised) the bar has none,
// and a field's area, taken less its borders, would be a rectangle of negative height, which the
// window system refuses with a complaint on standard error. The text is kept all the same and
// drawn with the rest of the bar once it has its size.
class MainStatusBar : public wxStatusBar {
public:
    MainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int field) override;
};

} // namespace Shell
