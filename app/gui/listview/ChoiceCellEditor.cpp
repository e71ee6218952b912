#include "app/gui/listview/ChoiceCellEditor.h"

#include <wx/combobox.h>

namespace GuiLib {

ChoiceCellEditor::ChoiceCellEditor(const wxArrayString& columnChoices, Unchanged unchanged)
    : wxGridCellChoiceEditor(columnChoices)
    , m_columnChoices(columnChoices)
    , m_unchanged(std::move(unchanged))
{
}

void ChoiceCellEditor::setChoices(const wxArrayString& choices)
{
    // Not through SetParameters: its comma-separated form would cut "Port 1, Tx" in two.
    m_choices = choices.empty() ? m_columnChoices : choices;
    if (IsCreated())
        Combo()->Set(m_choices); // the combo is made once and kept for every later edit
}

void ChoiceCellEditor::Reset()
{
    wxGridCellChoiceEditor::Reset();
    if (!IsCreated())
        return;
    // The base class finds the cell's text among the items without regard to case: an item that
    // differs from it only so stood in for it, and ending the edit wrote that item.
    Combo()->SetSelection(Combo()->FindString(m_value, true));
}

bool ChoiceCellEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval)
{
    const bool chosen = !IsCreated() || Combo()->GetSelection() != wxNOT_FOUND;
    if (chosen && wxGridCellChoiceEditor::EndEdit(row, col, grid, oldval, newval))
        return true; // ApplyEdit hands the new text to the table
    if (m_unchanged)
        m_unchanged(row, col);
    return false;
}

} // namespace GuiLib
