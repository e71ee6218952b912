#include "app/gui/numeric/CGridColumnTraitNumericEdit.h"

#include "common/tables/GridCellTraits.h"

namespace GuiLib {

CGridColumnTraitNumericEdit::CGridColumnTraitNumericEdit(
    const NumericEditLimits& limits, int alignment, bool firstColumn, EditCompleteFn onComplete)
    : m_limits(limits)
    , m_alignment(alignment)
    , m_firstColumn(firstColumn)
    , m_onComplete(std::move(onComplete))
{
}

void CGridColumnTraitNumericEdit::Create(wxWindow* parent, wxWindowID, wxEvtHandler* evtHandler)
{
    long style = wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_SIMPLE;
    if (m_alignment == CommonLib::GridCellTraits::AlignCentre)
        style |= wxTE_CENTRE;
    else if (m_alignment == CommonLib::GridCellTraits::AlignRight)
        style |= wxTE_RIGHT;
    auto* text = new CGridNumericEditorText(parent, style, m_limits, m_onComplete);
    text->SetMargins(m_firstColumn ? 0 : 4, 0);
    text->Hide();
    m_control = text;
    // The editor handles Enter, Tab, Escape, focus loss and every key itself, before anyone
    // else sees them; the grid's own key handler is not stacked on it. A plain handler keeps
    // the stack that Destroy unwinds.
    delete evtHandler;
    wxGridCellEditor::Create(parent, wxID_ANY, new wxEvtHandler);
}

CGridNumericEditorText* CGridColumnTraitNumericEdit::editor() const
{
    return static_cast<CGridNumericEditorText*>(m_control);
}

void CGridColumnTraitNumericEdit::BeginEdit(int row, int col, wxGrid* grid)
{
    editor()->SetFont(grid->GetDefaultCellFont());
    editor()->startEdit(row, col, grid->GetCellValue(row, col));
    editor()->SetFocus();
}

bool CGridColumnTraitNumericEdit::EndEdit(int, int, const wxGrid*, const wxString&, wxString*)
{
    // Focus moved elsewhere while editing: the edit ends with its text, reported by the
    // editor. The grid itself writes nothing.
    editor()->endEdit(true);
    return false;
}

void CGridColumnTraitNumericEdit::ApplyEdit(int, int, wxGrid*) { }

void CGridColumnTraitNumericEdit::Reset()
{
    editor()->endEdit(false);
}

wxGridCellEditor* CGridColumnTraitNumericEdit::Clone() const
{
    return new CGridColumnTraitNumericEdit(m_limits, m_alignment, m_firstColumn, m_onComplete);
}

wxString CGridColumnTraitNumericEdit::GetValue() const
{
    return editor() ? editor()->GetValue() : wxString();
}

int CGridColumnTraitNumericEdit::compareCells(const std::string& a, const std::string& b, bool ascending) const
{
    return compareNumericCells(a, b, ascending, m_limits.digitsAfter);
}

} // namespace GuiLib
