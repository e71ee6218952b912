/*
 * Draws a grid cell's text on one line, shortened with an ellipsis when it is too wide; text with
 * line breaks goes to the base renderer. Draw puts the cell's font on the device context first,
 * since useFontOf compares that font with the last one and drops measurements made with another.
 * Short left-aligned ASCII text then skips measuring, and other text comes from shownFor, which
 * keeps results for later repaints.
 */
#include "app/gui/listview/ListTextRenderer.h"

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

namespace GuiLib {

void ListTextRenderer::Draw(
    wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool isSelected)
{
    const wxString text = grid.GetCellValue(row, col);
    if (text.find('\n') != wxString::npos) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        return;
    }
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected); // the background
    const int width = rect.width - 2 * kMargin;
    if (text.empty() || width <= 0)
        return;
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    useFontOf(dc);
    int hAlign = wxALIGN_LEFT;
    int vAlign = wxALIGN_CENTRE;
    attr.GetAlignment(&hAlign, &vAlign);
    // Right and centred text needs its true width for x; the unmeasured path leaves size.x at 0.
    const bool left = (hAlign & (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL)) == 0;
    Shown_s unmeasured;
    const Shown_s* shown = &unmeasured;
    // With a widest letter of 9 pixels, 10 letters take at most 90, so a width of 96 needs no
    // measuring.
    if (left && text.IsAscii() && static_cast<int>(text.length()) * m_widestLetter.x <= width) {
        unmeasured.text = text; // fits whatever its letters: its width is not needed
        unmeasured.size.y = m_widestLetter.y;
    } else {
        shown = &shownFor(dc, text, width);
    }
    int x = rect.x + kMargin;
    if (hAlign & wxALIGN_RIGHT)
        x = rect.GetRight() - kMargin - shown->size.x;
    else if (hAlign & wxALIGN_CENTRE_HORIZONTAL)
        x = rect.x + (rect.width - shown->size.x) / 2;
    int y = rect.y + (rect.height - shown->size.y) / 2;
    if (vAlign & wxALIGN_TOP)
        y = rect.y + 1;
    else if (vAlign & wxALIGN_BOTTOM)
        y = rect.GetBottom() - shown->size.y;
    wxDCClipper clip(dc, rect);
    dc.DrawText(shown->text, x, y);
}

void ListTextRenderer::useFontOf(wxDC& dc)
{
    if (m_font.IsOk() && dc.GetFont() == m_font)
        return;
    m_kept.clear();
    m_font = dc.GetFont();
    m_widestLetter = wxSize();
    for (char letter = ' '; letter <= '~'; ++letter) {
        const wxSize size = dc.GetTextExtent(wxString(letter));
        m_widestLetter.x = std::max(m_widestLetter.x, size.x);
        m_widestLetter.y = std::max(m_widestLetter.y, size.y);
    }
}

const ListTextRenderer::Shown_s& ListTextRenderer::shownFor(wxDC& dc, const wxString& text, int width)
{
    // Emptied before the lookup, so the reference returned stays valid until the next call or a
    // font change.
    if (m_kept.size() >= kMaxKept)
        m_kept.clear();
    wxString key;
    // The separator keeps width 12 with "3a" apart from width 123 with "a".
    key << width << '\x1f' << text;
    const auto kept = m_kept.find(key);
    if (kept != m_kept.end())
        return kept->second;
    Shown_s shown;
    shown.text = text;
    shown.size = dc.GetTextExtent(text);
    if (shown.size.x > width) {
        shown.text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, width);
        shown.size = dc.GetTextExtent(shown.text);
    }
    return m_kept.emplace(std::move(key), std::move(shown)).first->second;
}

} // namespace GuiLib
