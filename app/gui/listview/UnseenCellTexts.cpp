/*
 * Measures the non-empty texts of a row in their cells' fonts and collects those larger than the
 * part of the cell inside the grid's window.
 */
#include "app/gui/listview/UnseenCellTexts.h"

#include "app/gui/listview/ListTextRenderer.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

namespace GuiLib {

std::string unseenCellTexts(wxGrid& grid, int row)
{
    if (row < 0 || row >= grid.GetNumberRows())
        return {};
    wxWindow* window = grid.GetGridWindow();
    const wxRect seen(wxPoint(0, 0), window->GetClientSize());
    wxClientDC dc(window);
    std::string unseen;
    for (int position = 0; position < grid.GetNumberCols(); ++position) {
        const int column = grid.GetColAt(position);
        if (!grid.IsColShown(column))
            continue;
        const wxString text = grid.GetCellValue(row, column);
        if (text.empty())
            continue;
        const wxRect cell = grid.CellToRect(row, column);
        // CellToRect ignores scrolling, so the position is converted to window coordinates before
        // clipping. A cell 100 pixels wide with 30 beyond the edge keeps 70, which leaves 66 for
        // text after both margins; a cell wholly out of sight keeps none.
        const wxRect shown = wxRect(grid.CalcScrolledPosition(cell.GetPosition()), cell.GetSize()).Intersect(seen);
        dc.SetFont(grid.GetCellFont(row, column));
        const wxSize extent = dc.GetMultiLineTextExtent(text);
        if (extent.x <= shown.width - 2 * ListTextRenderer::kMargin && extent.y <= shown.height)
            continue;
        if (!unseen.empty())
            unseen += '\n';
        unseen += grid.GetColLabelValue(column).utf8_string() + ": " + text.utf8_string();
    }
    return unseen;
}

} // namespace GuiLib
