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

void ChoiceCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellChoiceEditor::Create(parent, id, evtHandler);
    // The toolkit's own list takes the wheel that passes over its button and moves to the next
    // item, which the edit then wrote as the user's choice. Only a pick from the dropped-down
    // list (made while it is still shown) and the keys of the focused list choose; a change made
    // otherwise is taken back.
    wxComboBox* combo = Combo();
    for (const auto& type : { wxEVT_COMBOBOX_DROPDOWN, wxEVT_COMBOBOX_CLOSEUP })
        combo->Bind(type, [this](wxCommandEvent& event) {
            m_listShown = event.GetEventType() == wxEVT_COMBOBOX_DROPDOWN;
            event.Skip();
        });
    for (const auto& type : { wxEVT_KEY_DOWN, wxEVT_KEY_UP })
        combo->Bind(type, [this](wxKeyEvent& event) {
            m_keyDown = event.GetEventType() == wxEVT_KEY_DOWN;
            event.Skip();
        });
    combo->Bind(wxEVT_COMBOBOX, &ChoiceCellEditor::onChanged, this);
}

void ChoiceCellEditor::onChanged(wxCommandEvent& event)
{
    if (m_listShown || m_keyDown)
        m_chosen = Combo()->GetSelection();
    else if (Combo()->GetSelection() != m_chosen)
        Combo()->SetSelection(m_chosen);
    event.Skip();
}

void ChoiceCellEditor::Reset()
{
    wxGridCellChoiceEditor::Reset();
    if (!IsCreated())
        return;
    // The base class finds the cell's text among the items without regard to case: an item that
    // differs from it only so stood in for it, and ending the edit wrote that item.
    Combo()->SetSelection(Combo()->FindString(m_value, true));
    m_chosen = Combo()->GetSelection();
    m_listShown = false;
    m_keyDown = false;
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
