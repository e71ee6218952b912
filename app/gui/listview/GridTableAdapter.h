#pragma once
#include <wx/grid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

class GridTableListCtrlMFC;

// What wxGrid asks of its table, answered from the list's bound table. Holds no rows: the row
// count is the one last published to the grid (publishRowCount), the cells are asked of the
// table when drawn. Used on the GUI thread only.
class GridTableAdapter : public wxGridTableBase {
public:
    explicit GridTableAdapter(GridTableListCtrlMFC& list);

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;
    // Retitles a column; the table's column name stays what cells are asked by.
    void SetColLabelValue(int col, const wxString& label) override;
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // Tells the grid of the table's new row count; true when it changed.
    bool publishRowCount(std::size_t rows);
    // Replaces the columns (names and per-column attributes, owned here) and tells the grid.
    void setColumns(std::vector<std::string> names, std::vector<wxGridCellAttr*> attributes, std::vector<int> kinds);
    const std::vector<std::string>& columnNames() const { return m_names; }
    int columnKind(int col) const;

private:
    GridTableListCtrlMFC& m_list;
    int m_rows = 0;
    std::vector<std::string> m_names;
    std::vector<wxString> m_labels;
    std::vector<int> m_kinds;
    std::vector<wxGridCellAttr*> m_attributes;

public:
    ~GridTableAdapter() override;
};

// 0x00BBGGRR as a wx colour.
wxColour colourFromRef(std::uint32_t colour);

} // namespace GuiLib
