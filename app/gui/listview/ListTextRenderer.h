#pragma once
#include <wx/font.h>
#include <wx/grid.h>
#include <wx/string.h>

#include <unordered_map>

namespace GuiLib {

// The text cells of a list: one line of text in the cell's alignment, cut with "..." where the
// column is too narrow, as a report list shows it. A live list redraws many cells many times a
// second, and the stock renderer measures each cell three times on every draw: here a short
// left-aligned text that fits even in the font's widest letters is not measured at all, and
// other texts are measured (and cut) once per column. Text of more than one line is drawn by
// the stock renderer.
class ListTextRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
        bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new ListTextRenderer; }

    static constexpr int kMargin = 2; // between the cell's edge and its text

private:
    struct Shown_s {
        wxString text; // as drawn: whole, or cut with "..."
        wxSize size;
    };
    // Starts over when the DC's font is not the one measured in before.
    void useFontOf(wxDC& dc);
    const Shown_s& shownFor(wxDC& dc, const wxString& text, int width);

    static constexpr std::size_t kMaxKept = 4096;
    wxFont m_font; // the font the kept sizes were measured in
    wxSize m_widestLetter; // of the printable ASCII letters, in that font
    std::unordered_map<wxString, Shown_s> m_kept; // by width and text
};

} // namespace GuiLib
