#pragma once
#include <wx/dialog.h>

// The base of the program's modal dialogs: Return and Escape do not close them (a dialog ends
// only through its own buttons); every other key reaches the controls.
class QuorDialogMFC : public wxDialog {
public:
    QuorDialogMFC(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool Show(bool show = true) override;

protected:
    // Places the dialog over the middle of its parent, within the work area of the parent's
    // screen (narrower and lower where the dialog would not fit it), and keeps it there as it is
    // shown: a window manager may place a window it maps by a rule of its own, whatever place
    // was asked.
    void centreOverParent();
    // The window manager's close (a close box, Alt+F4, a taskbar's menu) is refused: the dialog
    // ends only through its buttons. A close that cannot be refused still ends it.
    void refuseWindowManagerClose();
    // Called when the screen made the dialog smaller than it was laid out: a text wrapped to the
    // dialog's width is wrapped again.
    virtual void fittedToScreen() { }

private:
    void onCharHook(wxKeyEvent& event);
    void onMove(wxMoveEvent& event);
    void onSize(wxSizeEvent& event);
    void placeWithinScreen();
    bool sizedForAMoment() const;

    bool m_centred = false;
    // From the dialog's showing until it is first active, moves are the window manager's placing.
    bool m_placing = false;
    wxPoint m_askedAt;
    // The window manager's frame about the client area as it stood when the dialog was placed.
    wxSize m_frameSize;
};
