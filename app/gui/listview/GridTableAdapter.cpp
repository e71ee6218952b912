/*
 * Translates wxGrid's view rows and column numbers into the bound table's rows and column names,
 * so a sorted list shows the right cells. Texts and colours are fetched from the table on each
 * request, while row count, labels, kinds and column attributes are kept here. The grid learns of
 * a new shape only through the table messages sent by publishRowCount and setColumns, so its
 * counts and the ones kept here must change together.
 */
#include "app/gui/listview/GridTableAdapter.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "common/support/ShownText.h"
#include "common/tables/IGridTable.h"

namespace GuiLib {

wxColour colourFromRef(std::uint32_t colour)
{
    // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

GridTableAdapter::GridTableAdapter(GridTableListCtrlMFC& list)
    : m_list(list)
{
}

GridTableAdapter::~GridTableAdapter()
{
    for (wxGridCellAttr* attribute : m_attributes)
        attribute->DecRef();
}

int GridTableAdapter::GetNumberRows()
{
    return m_rows;
}

int GridTableAdapter::GetNumberCols()
{
    return static_cast<int>(m_names.size());
}

int GridTableAdapter::columnKind(int col) const
{
    return col >= 0 && col < static_cast<int>(m_kinds.size()) ? m_kinds[col] : CommonLib::GridCellTraits::EditorText;
}

wxString GridTableAdapter::GetValue(int row, int col)
{
    // A check column gives no text, as its renderer draws an image instead.
    if (col < 0 || col >= GetNumberCols() || columnKind(col) == CommonLib::GridCellTraits::EditorCheckBox)
        return {};
    // A cell shows texts from outside (a device's names, a file's values, a port holder's name):
    // a control character, a line break or a direction control is written out, never obeyed.
    return wxString::FromUTF8(CommonLib::shownText(m_list.table()->cellText(m_list.tableRow(row), m_names[col])));
}

void GridTableAdapter::SetValue(int row, int col, const wxString& value)
{
    // Only the built-in choice editor writes through here; it always carries a text.
    m_list.onEditComplete(row, col, true, value.ToStdString(wxConvUTF8), true);
}

wxString GridTableAdapter::GetColLabelValue(int col)
{
    return col >= 0 && col < GetNumberCols() ? m_labels[col] : wxString();
}

void GridTableAdapter::SetColLabelValue(int col, const wxString& label)
{
    if (col >= 0 && col < GetNumberCols())
        m_labels[col] = label;
}

wxGridCellAttr* GridTableAdapter::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    if (col < 0 || col >= GetNumberCols() || row < 0)
        return nullptr;
    std::shared_ptr<CommonLib::IGridTable> table = m_list.table();
    // A copy, so one row's colours do not stay on the attribute the whole column shares; the grid
    // releases it.
    wxGridCellAttr* attribute = m_attributes[col]->Clone();
    const std::size_t at = m_list.tableRow(row);
    // Later settings win: row colours replace the column's, and the cell's own replace the row's.
    // 0xFFFFFFFF means the row has no background of its own.
    const std::uint32_t rowBack = table->rowBackColour(at);
    if (rowBack != 0xFFFFFFFFu)
        attribute->SetBackgroundColour(colourFromRef(rowBack));
    attribute->SetTextColour(colourFromRef(table->rowTextColour(at)));
    CommonLib::GridCellTraits traits;
    table->cellTraits(at, m_names[col], traits);
    if (traits.textColourSet)
        attribute->SetTextColour(colourFromRef(traits.textColour));
    if (traits.backColourSet)
        attribute->SetBackgroundColour(colourFromRef(traits.backColour));
    return attribute;
}

bool GridTableAdapter::publishRowCount(std::size_t rows)
{
    const int count = static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(INT32_MAX)));
    if (count == m_rows)
        return false;
    wxGrid* grid = GetView();
    const int old = m_rows;
    // Set before the grid is told, so whatever it asks while handling the message gets the new
    // count.
    m_rows = count;
    if (!grid)
        return true;
    if (count > old) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, count - old);
        grid->ProcessTableMessage(message);
    } else {
        // Rows are always taken off the end: going from 10 to 7 deletes 3 at position 7.
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, count, old - count);
        grid->ProcessTableMessage(message);
    }
    return true;
}

// The three vectors must be equally long, as the name count bounds the index into the attributes.
// The references to the attributes pass to this adapter.
void GridTableAdapter::setColumns(
    std::vector<std::string> names, std::vector<wxGridCellAttr*> attributes, std::vector<int> kinds)
{
    wxGrid* grid = GetView();
    // Read before the names are cleared, since the delete message needs the old count.
    const int old = GetNumberCols();
    for (wxGridCellAttr* attribute : m_attributes)
        attribute->DecRef();
    m_names.clear();
    m_labels.clear();
    m_attributes.clear();
    m_kinds.clear();
    if (grid && old > 0) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, old);
        grid->ProcessTableMessage(message);
    }
    m_names = std::move(names);
    for (const std::string& name : m_names)
        m_labels.push_back(wxString::FromUTF8(name));
    m_attributes = std::move(attributes);
    m_kinds = std::move(kinds);
    if (grid && !m_names.empty()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(m_names.size()));
        grid->ProcessTableMessage(message);
    }
}

} // namespace GuiLib
