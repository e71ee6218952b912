#pragma once
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

class wxDC;

// The frame a page draws around its control that holds the keyboard. The window system marks a
// focused button with a faint dotted line, a list with a thin line round one cell and a tab strip
// not at all, so a user who works with the keys alone could not tell where the next key goes.
// The page names the control (a tab control for its tab strip and its lists); the mark follows it
// whenever asked and is drawn on the page, in the few pixels between the control and its
// neighbours. GUI thread only.
class FocusMark {
public:
    // Pixels between the control and the frame, and the frame's own width: together less than
    // the 4 pixels the layout leaves between two controls.
    static constexpr int kGap = 1;
    static constexpr int kWidth = 2;

    // holder: the page's child that holds the keyboard now, or nullptr.
    FocusMark(wxWindow& page, std::function<wxWindow*()> holder);

    // Moves the mark to the control that holds the keyboard now, repainting where it was and
    // where it goes (nothing when neither changed).
    void follow();
    // Draws the mark where follow() last placed it; origin is where the page's client origin
    // lies on dc.
    void draw(wxDC& dc, const wxPoint& origin) const;

    static wxColour colour();

private:
    // The frame's outer edge around the marked control now, in the page's client coordinates;
    // empty without a mark.
    wxRect area() const;

    wxWindow& m_page;
    std::function<wxWindow*()> m_holder;
    wxWeakRef<wxWindow> m_marked;
    wxRect m_shown; // where the frame was last asked to be painted
};
