#pragma once
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace GUILib {

// Off-screen painting for one paint of a control: the painter draws on this context in the
// target's coordinates, and the destructor copies the painted area (the target's clip box, or
// the whole target when nothing clips it) to the target in one blit, so the control never
// flickers. The area starts in the background of the window that owns the target: a dialog's
// face colour, else the window's own background colour, else the target's background.
class CMemDC : public wxMemoryDC {
public:
    explicit CMemDC(wxDC& target);
    ~CMemDC() override;

    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    const wxRect& area() const { return m_area; }

private:
    wxDC& m_target;
    wxRect m_area;
    wxBitmap m_bitmap;
};

// The area to paint over target: its clip box, or all of it when nothing clips.
wxRect paintArea(const wxDC& target);
// The colour an off-screen image for target starts from (see CMemDC).
wxColour ownerBackground(const wxDC& target);

} // namespace GUILib
