#pragma once
#include "app/gui/numeric/CGridNumericEditorText.h"

#include <wx/grid.h>

namespace GuiLib {

// The editor of a numeric column: one per column, shared by its cells. Each edit is reported
// through the completion callback (and only there: the grid never writes the value itself).
class CGridColumnTraitNumericEdit : public wxGridCellEditor {
public:
    // alignment: the column's GridCellTraits alignment (left, right, centre).
    CGridColumnTraitNumericEdit(
        const NumericEditLimits& limits, int alignment, bool firstColumn, EditCompleteFn onComplete);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    wxGridCellEditor* Clone() const override;
    wxString GetValue() const override;

    const NumericEditLimits& limits() const { return m_limits; }
    CGridNumericEditorText* editor() const;
    // See compareNumericCells.
    int compareCells(const std::string& a, const std::string& b, bool ascending) const;

private:
    NumericEditLimits m_limits;
    int m_alignment;
    bool m_firstColumn;
    EditCompleteFn m_onComplete;
};

} // namespace GuiLib
