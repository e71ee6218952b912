#pragma once
#include <wx/odcombo.h>

#include <cstdint>

// A combo box whose drop-down items are painted on a background colour chosen by the owner (the
// main frame colours the port combo by the port's state). Colours are 0x00BBGGRR values.
class CMFCRibbonColorComboBox : public wxOwnerDrawnComboBox {
public:
    static constexpr std::uint32_t kLightYellow = 0x66FFFF; // RGB(255, 255, 102)
    static constexpr std::uint32_t kLightGreen = 0x66FFB2; // RGB(178, 255, 102)
    static constexpr std::uint32_t kLightRed = 0x6666FF; // RGB(255, 102, 102)

    // Two-step creation (Create later) starts light green.
    CMFCRibbonColorComboBox();
    // Starts light yellow. Without an edit box the combo only offers its items.
    CMFCRibbonColorComboBox(wxWindow* parent, wxWindowID commandId, bool hasEditBox, int width);

    // Takes effect the next time the list is drawn.
    void setColour(std::uint32_t colour) { m_colour = colour; }
    std::uint32_t colour() const { return m_colour; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

private:
    std::uint32_t m_colour = kLightGreen;
};
