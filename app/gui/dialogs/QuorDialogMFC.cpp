#include "app/gui/dialogs/QuorDialogMFC.h"

#include "app/gui/dialogs/ScreenArea.h"

#include <algorithm>

QuorDialogMFC::QuorDialogMFC(
    wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Bound handlers run before the dialog's own key handling, which would end the dialog.
    Bind(wxEVT_CHAR_HOOK, &QuorDialogMFC::onCharHook, this);
}

bool QuorDialogMFC::Show(bool show)
{
    const bool changed = wxDialog::Show(show);
    if (show && changed && m_centred)
        m_placing = true;
    return changed;
}

void QuorDialogMFC::centreOverParent()
{
    if (!m_centred) {
        m_centred = true;
        Bind(wxEVT_MOVE, &QuorDialogMFC::onMove, this);
        Bind(wxEVT_SIZE, &QuorDialogMFC::onSize, this);
        // Placed by the window manager before it gives the dialog the keyboard: later moves are
        // the user's.
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            if (event.GetActive())
                m_placing = false;
            event.Skip();
        });
    }
    placeWithinScreen();
}

bool QuorDialogMFC::sizedForAMoment() const
{
    // While the window manager frames the dialog, the toolkit tells for a moment a client area of
    // a pixel or two, before it lays the window out again; no dialog of the program is that small.
    constexpr int kLeast = 16;
    const wxSize client = GetClientSize();
    return client.x < kLeast || client.y < kLeast;
}

void QuorDialogMFC::placeWithinScreen()
{
    // Centred by such a size, the dialog would stand far off its parent's middle once it has its
    // own again: placed when that comes.
    if (sizedForAMoment())
        return;
    m_frameSize = GetSize() - GetClientSize();
    const wxRect screen = screenWorkArea(GetParent() != nullptr ? *GetParent() : *this);
    wxSize size = GetSize();
    size.DecTo(screen.GetSize());
    if (size != GetSize()) {
        SetSize(size);
        Layout();
        fittedToScreen();
    }
    CentreOnParent();
    // A parent narrower than the dialog, or near the screen's edge, leaves it off the screen.
    const wxPoint at = GetPosition();
    Move(std::clamp(at.x, screen.x, screen.GetRight() + 1 - size.x),
        std::clamp(at.y, screen.y, screen.GetBottom() + 1 - size.y));
    m_askedAt = GetPosition();
}

void QuorDialogMFC::refuseWindowManagerClose()
{
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
}

void QuorDialogMFC::onMove(wxMoveEvent& event)
{
    event.Skip();
    // The toolkit moves a window only once it knows the window stands elsewhere, which it
    // learns from this move: the dialog is put back afterwards. To the place worked out for it
    // beforehand: while the window manager's frame is added, the dialog's size is not its own.
    if (m_placing && GetPosition() != m_askedAt)
        CallAfter([this] { Move(m_askedAt); });
}

void QuorDialogMFC::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (sizedForAMoment())
        return;
    // The window manager's frame may be learnt only once the dialog is mapped (on a busy desktop,
    // after it was placed), and the toolkit then grows the window by it: a dialog fitted to the
    // screen or placed at its edge without its frame would stand over the edge. Placed again with
    // the frame, once for each change of the frame; a resize by the user changes none.
    if (GetSize() - GetClientSize() != m_frameSize) {
        m_frameSize = GetSize() - GetClientSize();
        CallAfter([this] { placeWithinScreen(); });
    }
}

void QuorDialogMFC::onCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        return; // swallowed
    default:
        event.Skip();
    }
}
