/*
 * Turns Tab into a key that commits the edited cell and moves on. create() hooks the keys, the
 * hook lets through everything but a plain Tab during an edit, and that Tab closes the editor,
 * which may add a row, before editCell() opens the next cell.
 */
#include "app/shell/gauges/CustomGaugeTable.h"

#include <wx/dcclient.h>

CustomGaugeTable::CustomGaugeTable(std::string name, GuiLib::ColumnWidths columnWidths)
    : GridTableListCtrlMFC(std::move(name), std::move(columnWidths))
{
}

bool CustomGaugeTable::create(const wxRect& rect, wxWindow* parent, int id)
{
    if (!GridTableListCtrlMFC::create(rect, parent, id))
        return false;
    // Keys reach the hook before the cell editor sees them.
    Bind(wxEVT_CHAR_HOOK, &CustomGaugeTable::onCharHook, this);
    return true;
}

void CustomGaugeTable::onCharHook(wxKeyEvent& event)
{
    // Shift+Tab, or Tab with no editor open, is skipped so that the toolkit still handles it.
    if (event.GetKeyCode() != WXK_TAB || event.HasAnyModifiers() || !IsCellEditControlEnabled()) {
        event.Skip();
        return;
    }
    moveToNextCell();
}

void CustomGaugeTable::moveToNextCell()
{
    const int row = GetGridCursorRow();
    const int column = GetGridCursorCol();
    // Ends the edit with its text: the table takes the value (a new point in the empty row).
    DisableCellEditControl();
    // Counted after the edit has ended, because the commit can append a row: if row 2 was the last
    // and row 3 appears, Tab goes on to row 3, column 0.
    const int lastColumn = GetNumberCols() - 1;
    const int lastRow = GetNumberRows() - 1;
    if (column < lastColumn) {
        editCell(row, column + 1);
    } else if (row < lastRow) {
        DeselectRow(row);
        editCell(row + 1, 0);
    } else {
        SetFocus();
    }
}

void CustomGaugeTable::editCell(int row, int column)
{
    if (row < 0 || column < 0 || row >= GetNumberRows() || column >= GetNumberCols())
        return;
    SetFocus();
    SetGridCursor(row, column);
    SelectRow(row);
    if (CanEnableCellControl())
        EnableCellEditControl();
}

void CustomGaugeTable::fitColumnsToTitles()
{
    wxClientDC dc(GetGridColLabelWindow());
    dc.SetFont(GetLabelFont());
    for (int column = 0; column < GetNumberCols(); ++column) {
        // With the 12 pixels of room, a title 50 wide needs 62: a column of 60 grows, one of 70
        // stays.
        const int needed = dc.GetTextExtent(GetColLabelValue(column)).x + 12;
        if (GetColSize(column) < needed)
            SetColSize(column, needed);
    }
}
