#pragma once
#include <wx/font.h>
#include <wx/grid.h>
#include <wx/string.h>

#include <unordered_map>

namespace GuiLib {

// The text cells of a list: one line of text in the cell's alignment, cut with "..." where the
// column is too narrow, as a report list shows it. A live list redraws the same texts many
// times a second, so what a text measures (and how it is cut) is kept per column: the stock
// renderer measures each cell three times on every draw. Text of more than one line is drawn by
// the stock renderer.
class ListTextRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
        bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new ListTextRenderer; }

private:
    struct Shown_s {
        wxString text; // as drawn: whole, or cut with "..."
        wxSize size;
    };
    const Shown_s& shownFor(wxDC& dc, const wxString& text, int width);

    static constexpr int kMargin = 2; // between the cell's edge and its text
    static constexpr std::size_t kMaxKept = 4096;
    wxFont m_font; // the font the kept sizes were measured in
    std::unordered_map<wxString, Shown_s> m_kept; // by width and text
};

} // namespace GuiLib
