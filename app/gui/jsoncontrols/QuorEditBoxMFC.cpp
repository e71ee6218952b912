/*
 * Filters the keys typed into a numeric text field and tells the page when the text changes or the
 * focus leaves. A typed key reaches onChar, which maps it to a plain character and has
 * judgeNumericKey decide on it against the current text and selection. Text that gets in raises
 * wxEVT_TEXT, for which onText posts the notice that onCommand counts as a user action. Data from
 * the page comes in through applyJson, which bypasses that route.
 */
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"

#include "app/gui/jsoncontrols/ControlNotify.h"
#include "app/gui/numeric/NumericCharacters.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/utils.h>

#include <climits>

namespace {

// In a character event, Ctrl with a letter arrives as the letter's place in the alphabet: C is 3,
// V is 22, X is 24.
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;

GuiLib::NumericEditLimits editBoxLimits()
{
    GuiLib::NumericEditLimits limits;
    limits.allowNegative = true;
    limits.digitsAfter = 2;
    limits.digitsBefore = INT_MAX; // no limit in front of the point
    return limits;
}

} // namespace

QuorEditBoxMFC::QuorEditBoxMFC(bool border)
    : m_border(border)
    , m_limits(editBoxLimits())
    , m_warningSound([] { wxBell(); })
{
}

bool QuorEditBoxMFC::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // The border chosen in the constructor takes effect only here, as a window style. Handlers are
    // bound once the window exists.
    if (!Create(parent, id, wxString(), pos, size, m_border ? wxBORDER_SIMPLE : wxBORDER_NONE))
        return false;
    Bind(wxEVT_CHAR, &QuorEditBoxMFC::onChar, this);
    Bind(wxEVT_TEXT, &QuorEditBoxMFC::onText, this);
    Bind(wxEVT_KILL_FOCUS, &QuorEditBoxMFC::onKillFocus, this);
    return true;
}

bool QuorEditBoxMFC::onCommand(unsigned int, unsigned int code)
{
    return code == GUILib::NotifyEditChange || code == GUILib::NotifyEditKillFocus;
}

void QuorEditBoxMFC::applyJson(const boost::property_tree::ptree& entry)
{
    // Both keys are read before the control is touched, so a missing or malformed one throws with
    // the text and visibility unchanged.
    const std::string value = entry.get<std::string>("value");
    const bool visible = entry.get<bool>("visible");
    // Not an edit of the user: no change notice, or the page would send the value it was
    // just given back as a change.
    if (GetValue().utf8_string() != value)
        ChangeValue(wxString::FromUTF8(value));
    Show(visible);
}

void QuorEditBoxMFC::onChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == kCtrlC || code == kCtrlV || code == kCtrlX) {
        event.Skip();
        return;
    }
    // Tested before the control keys below: Enter is 13, less than a space, and would otherwise be
    // passed on with them.
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        return; // swallowed without a sound
    const GuiLib::NumericCharacters& characters = GuiLib::editBoxCharacters();
    char key = 0;
    // The keypad's digits, point and minus have codes above WXK_START, so they must be matched
    // before the branch that lets navigation keys through.
    if (code == '.' || code == WXK_NUMPAD_DECIMAL)
        key = characters.decimalSeparator; // the main keyboard's point is the keypad's
    else if (code == '-' || code == WXK_NUMPAD_SUBTRACT)
        key = characters.negativeSign;
    else if (code >= '0' && code <= '9')
        key = static_cast<char>(code);
    else if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        key = static_cast<char>('0' + (code - WXK_NUMPAD0));
    else if (code == ' ' || code == WXK_NUMPAD_SPACE)
        key = ' ';
    else if (code < ' ' || code == WXK_DELETE
        || (code >= WXK_START && !(code >= WXK_NUMPAD_MULTIPLY && code <= WXK_NUMPAD_DIVIDE))) {
        event.Skip(); // editing and navigation keys
        return;
    } else {
        // A separator other than the point gets in here: where decimalSeparator is a comma, a
        // typed comma is accepted as it stands.
        const wxChar unicode = event.GetUnicodeKey();
        if (unicode == static_cast<wxChar>(characters.decimalSeparator)
            || unicode == static_cast<wxChar>(characters.negativeSign))
            key = static_cast<char>(unicode);
        else
            return; // letters and other punctuation: swallowed without a sound
    }
    long start = 0;
    long end = 0;
    GetSelection(&start, &end);
    // The text is the one before the key takes effect; start and end mark the selection that the
    // key would replace, and are equal when nothing is selected.
    switch (GuiLib::judgeNumericKey(m_limits, GetValue().utf8_string(), start, end, key, characters)) {
    case GuiLib::KeyVerdict_e::Pass:
        // The control inserts the character itself when the key already is that character.
        // Otherwise the mapped one is written and the event ends here: keypad 7 has a code of its
        // own, so '7' is written in its place.
        if (code < WXK_START && code == key)
            event.Skip();
        else
            WriteText(wxString(static_cast<wxChar>(key)));
        break;
    case GuiLib::KeyVerdict_e::Beep:
        // An empty function set as the sound makes a refusal silent; calling it would throw.
        if (m_warningSound)
            m_warningSound();
        break;
    case GuiLib::KeyVerdict_e::Swallow:
        break;
    }
}

void QuorEditBoxMFC::onText(wxCommandEvent&)
{
    GUILib::postControlNotify(*this, GUILib::NotifyEditChange);
}

void QuorEditBoxMFC::onKillFocus(wxFocusEvent& event)
{
    // Skipped before the early return, because the native control needs the focus event for its
    // own handling.
    event.Skip();
    // A window losing the focus because it is being destroyed has nothing to report.
    if (IsBeingDeleted())
        return;
    GUILib::postControlNotify(*this, GUILib::NotifyEditKillFocus);
}
