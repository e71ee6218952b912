/*
 * Runs one edit of a numeric cell at a time and reports how it ended. startEdit clears the
 * completed and modified flags; typed characters then go through judgeNumericKey and pasted text
 * through pasteNumericText, while change events set the modified flag. Enter, Tab, Escape, focus
 * loss and the wheel meet in endEdit, where the completed flag lets just the first of them reach
 * the callback. Closing the grid's editor is a separate, delayed step in closeLater.
 */
#include "app/gui/numeric/CGridNumericEditorText.h"

#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/utils.h>

namespace GuiLib {

CGridNumericEditorText::CGridNumericEditorText(
    wxWindow* parent, long style, const NumericEditLimits& limits, EditCompleteFn onComplete)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style)
    , m_onComplete(std::move(onComplete))
{
    setLimits(limits);
    Bind(wxEVT_CHAR, &CGridNumericEditorText::onChar, this);
    Bind(wxEVT_KEY_DOWN, &CGridNumericEditorText::onKeyDown, this);
    Bind(wxEVT_TEXT_PASTE, &CGridNumericEditorText::onPaste, this);
    Bind(wxEVT_TEXT, &CGridNumericEditorText::onTextChanged, this);
    Bind(wxEVT_KILL_FOCUS, &CGridNumericEditorText::onKillFocus, this);
    Bind(wxEVT_MOUSEWHEEL, &CGridNumericEditorText::onWheel, this);
}

void CGridNumericEditorText::setLimits(const NumericEditLimits& limits)
{
    m_limits = limits;
    // For wxTextCtrl a maximum of 0 means no limit, so the default textLimit of -1 becomes 0 here
    // rather than a huge unsigned number.
    SetMaxLength(limits.textLimit > 0 ? static_cast<unsigned long>(limits.textLimit) : 0);
}

void CGridNumericEditorText::startEdit(int row, int column, const wxString& text)
{
    m_row = row;
    m_column = column;
    m_completed = false;
    m_modified = false;
    // Putting the cell's text in is not a user change: ChangeValue sends no change notice.
    ChangeValue(text);
    SetSelection(-1, -1);
    ShowPosition(GetLastPosition());
}

std::string CGridNumericEditorText::currentText() const
{
    return GetValue().ToStdString(wxConvUTF8);
}

void CGridNumericEditorText::endEdit(bool success)
{
    if (m_completed)
        return;
    // Set before Hide and the callback: a focus loss they cause comes back through onKillFocus,
    // and the edit would be reported twice.
    m_completed = true;
    const bool hasText = success && m_modified;
    Hide();
    if (m_onComplete)
        m_onComplete(m_row, m_column, hasText, hasText ? currentText() : std::string());
}

void CGridNumericEditorText::onTextChanged(wxCommandEvent& event)
{
    m_modified = true;
    event.Skip();
}

void CGridNumericEditorText::onChar(wxKeyEvent& event)
{
    const wxChar key = event.GetUnicodeKey();
    // Navigation, deletion and control keys (Ctrl+C, Ctrl+V, Ctrl+X among them) go to the
    // edit control as they are.
    if (key == WXK_NONE || key < 32 || key == WXK_DELETE || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (key > 127)
        return; // no letter of any alphabet makes a number
    long start = 0;
    long end = 0;
    GetSelection(&start, &end);
    // The key lies between 32 and 126 here, so the cast to char loses nothing.
    switch (judgeNumericKey(m_limits, currentText(), start, end, static_cast<char>(key), gridEditorCharacters())) {
    case KeyVerdict_e::Pass:
        event.Skip();
        break;
    case KeyVerdict_e::Beep:
        wxBell();
        break;
    case KeyVerdict_e::Swallow:
        break;
    }
}

void CGridNumericEditorText::onKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        endEdit(true);
        closeLater(false);
        return;
    case WXK_ESCAPE:
        // Cancelled at once: when the grid later closes its editor and endEdit(true) is called,
        // the edit is already completed and the typed text is not reported.
        endEdit(false);
        closeLater(false);
        return;
    case WXK_TAB:
        endEdit(true);
        closeLater(true);
        return;
    default:
        event.Skip();
    }
}

void CGridNumericEditorText::onPaste(wxClipboardTextEvent&)
{
    wxString pasted;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            pasted = data.GetText();
        wxTheClipboard->Close();
    }
    long start = 0;
    long end = 0;
    GetSelection(&start, &end);
    long caret = 0;
    const std::string text = pasteNumericText(
        m_limits, currentText(), start, end, pasted.ToStdString(wxConvUTF8), caret, gridEditorCharacters());
    if (text != currentText()) {
        // SetValue, unlike ChangeValue, sends a text event, so the paste counts as a modification.
        // It also moves the caret, which is why the caret is placed afterwards.
        SetValue(wxString::FromUTF8(text));
        SetInsertionPoint(caret);
    } else {
        wxBell();
    }
}

void CGridNumericEditorText::onKillFocus(wxFocusEvent& event)
{
    endEdit(true);
    event.Skip();
}

void CGridNumericEditorText::onWheel(wxMouseEvent& event)
{
    endEdit(true);
    closeLater(false);
    event.Skip();
}

void CGridNumericEditorText::closeLater(bool focusGrid)
{
    wxGrid* grid = wxDynamicCast(GetGrandParent(), wxGrid);
    if (!grid)
        return;
    // Deferred so that the control is not closed inside its own event handler. By the time this
    // runs the grid may have closed the editor already, hence the check.
    grid->CallAfter([grid, focusGrid] {
        if (grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
        if (focusGrid)
            grid->SetFocus();
    });
}

} // namespace GuiLib
