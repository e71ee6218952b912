#pragma once
#include "app/gui/listview/GridTableListCtrlMFC.h"

#include <string>

// The point list of the custom gauge editor: the GUI kit's table list with Tab moving the cell
// editor on (input, output, the next row's input, ...), so that a whole curve is typed with Tab
// and the trailing empty row takes each new point. Tab in the last cell ends editing.
class CustomGaugeTable : public GuiLib::GridTableListCtrlMFC {
public:
    CustomGaugeTable(std::string name, GuiLib::ColumnWidths columnWidths);

    bool create(const wxRect& rect, wxWindow* parent, int id);
    // Focuses the list on (row, column), selects the row and opens the cell editor there.
    void editCell(int row, int column);
    // Widens a column whose title does not fit it (the widths are given in pixels for a
    // smaller font than the desktop's).
    void fitColumnsToTitles();

private:
    void onCharHook(wxKeyEvent& event);
    void moveToNextCell();
};
