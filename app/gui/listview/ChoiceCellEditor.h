#pragma once
#include <wx/grid.h>

#include <functional>
#include <string>

namespace GuiLib {

// The combo editor of a choice column. The items are whole texts (a comma is part of its
// item), the column's own unless a cell offers its own for one edit. An edit that ends without
// a new choice (cancelled or left as it was) is reported through unchanged; a new choice is
// written through the grid's table. The choice is the item the user picked from the dropped-down
// list or chose with the keys: the mouse wheel passing over the closed list changes nothing.
class ChoiceCellEditor : public wxGridCellChoiceEditor {
public:
    using Unchanged = std::function<void(int row, int column)>;

    ChoiceCellEditor(const wxArrayString& columnChoices, Unchanged unchanged);

    // The items of the next edit: choices, or the column's own when choices is empty.
    void setChoices(const wxArrayString& choices);
    const wxArrayString& choices() const { return m_choices; }

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    // The cell's text when it is one of the items, as written, else no item at all: a read-only
    // combo cannot show a text of its own, and the first item in its place would be taken as
    // chosen.
    void Reset() override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval) override;
    wxGridCellEditor* Clone() const override { return new ChoiceCellEditor(m_columnChoices, m_unchanged); }

private:
    void onChanged(wxCommandEvent& event);

    wxArrayString m_columnChoices;
    Unchanged m_unchanged;
    // The item the user last chose in this edit, or the cell's own.
    int m_chosen = wxNOT_FOUND;
    bool m_listShown = false;
    bool m_keyDown = false;
};

} // namespace GuiLib
