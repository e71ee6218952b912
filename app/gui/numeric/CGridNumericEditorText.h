#pragma once
#include "app/gui/numeric/NumericKeyRules.h"

#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace GuiLib {

// Told once per edit how it ended: hasText is false when the edit was cancelled or the text
// left unchanged.
using EditCompleteFn = std::function<void(int row, int column, bool hasText, const std::string& text)>;

// The edit box laid over a numeric cell. Refuses keys that would not give a well-formed
// decimal number within the column's limits, filters pasted text by the same rules, and ends
// the edit on Enter, Tab, focus loss and the wheel (with the text) or Escape (without).
class CGridNumericEditorText : public wxTextCtrl {
public:
    CGridNumericEditorText(wxWindow* parent, long style, const NumericEditLimits& limits, EditCompleteFn onComplete);

    // Starts one edit of (row, column) showing text, all of it selected.
    void startEdit(int row, int column, const wxString& text);
    // Ends the edit once: later calls do nothing until the next startEdit.
    void endEdit(bool success);
    bool completed() const { return m_completed; }

    const NumericEditLimits& limits() const { return m_limits; }
    void setLimits(const NumericEditLimits& limits);

private:
    void onChar(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onPaste(wxClipboardTextEvent& event);
    void onTextChanged(wxCommandEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onWheel(wxMouseEvent& event);
    // Closes the editor through its grid once the current event has been handled.
    void closeLater(bool focusGrid);
    std::string currentText() const;

    int m_row = 0;
    int m_column = 0;
    bool m_completed = true;
    bool m_modified = false;
    NumericEditLimits m_limits;
    EditCompleteFn m_onComplete;
};

} // namespace GuiLib
