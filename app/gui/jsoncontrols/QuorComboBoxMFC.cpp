#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"

#include "app/gui/jsoncontrols/ControlNotify.h"
#include "common/support/ShownText.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// An entry as the list shows it: a value from outside (a file's gauge name, a device's curve) has
// its control characters, line breaks and direction controls written out.
wxString shownEntry(const std::string& value)
{
    return wxString::FromUTF8(CommonLib::shownText(value));
}

// The dropped-down list of entries. As the list closes on a pick, the toolkit looks the picked
// text up among the entries again, and its own list matches it without regard to case: a pick of
// "Tank" where "TANK" stands before it turned into "TANK". Here a text is found only as it is
// written.
class ExactEntryList : public wxVListBoxComboPopup {
public:
    bool FindItem(const wxString& item, wxString* trueItem) override
    {
        const int found = FindString(item, true);
        if (found == wxNOT_FOUND)
            return false;
        if (trueItem != nullptr)
            *trueItem = GetString(found);
        return true;
    }
};

} // namespace

bool QuorComboBoxMFC::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // A drop-down list the user picks from but cannot type into. Its entries scroll in their own
    // list: the field itself has no scroll bar, which would take the wheel meant for the page.
    if (!Create(parent, id, wxString(), pos, size, 0, nullptr, wxCB_READONLY))
        return false;
    SetPopupControl(new ExactEntryList);
    // Shown by its data, and hidden only once made: the toolkit makes a list created hidden
    // unable to take the keyboard, and showing it later does not undo that. Tab then gave such
    // a list the focus in name only, while the keys still went to the control before it.
    Hide();
    Bind(wxEVT_COMBOBOX, &QuorComboBoxMFC::onSelected, this);
    return true;
}

#ifdef __WXGTK__
bool QuorComboBoxMFC::GTKProcessEvent(wxEvent& event) const
{
    // The toolkit turns the wheel over a closed list into its arrow keys, so a page scrolled past
    // the list under the pointer had that list's entry changed without a word. Left unhandled,
    // the wheel goes on to the page, which scrolls as it does over any other control; an open
    // list still scrolls its entries.
    if (event.GetEventType() == wxEVT_MOUSEWHEEL && !IsPopupShown())
        return false;
    return wxOwnerDrawnComboBox::GTKProcessEvent(event);
}
#endif

bool QuorComboBoxMFC::onCommand(unsigned int, unsigned int code)
{
    if (code != GUILib::NotifyComboSelEndOk)
        return false;
    const int selection = GetSelection();
    if (selection != wxNOT_FOUND)
        SetSelection(selection);
    return true;
}

void QuorComboBoxMFC::applyJson(const boost::property_tree::ptree& entry)
{
    Freeze();
    m_values.clear();
    Clear();
    try {
        entry.get<int>("size");
        wxArrayString items;
        for (const auto& [unused, value] : entry.get_child("values")) {
            std::string text = value.get<std::string>("value");
            items.Add(shownEntry(text));
            m_values.push_back(std::move(text));
        }
        if (!items.empty())
            Append(items);
        const std::string current = entry.get<std::string>("cur_selection");
        // A value that might be taken for an entry but is not that entry (a device's gauge curve
        // kept under a catalogue gauge's name) comes with the words it is shown by.
        const auto shownAs = entry.get_optional<std::string>("cur_selection_shown");
        int selection = wxNOT_FOUND;
        for (std::size_t i = 0; i < m_values.size() && !shownAs; ++i)
            if (m_values[i] == current) {
                selection = static_cast<int>(i);
                break;
            }
        // A value that is none of the entries (a device's gauge curve this program does not
        // list, a file's gauge of another computer) is shown itself, never as an entry in its
        // place.
        if (selection == wxNOT_FOUND && !current.empty()) {
            SetSelection(wxNOT_FOUND);
            SetText(shownEntry(shownAs.value_or(current)));
        } else if (!m_values.empty()) {
            SetSelection(selection == wxNOT_FOUND ? 0 : selection);
        }
        warnings = entry.get<int>("warnings");
        Show(entry.get<bool>("visible"));
    } catch (...) {
        Thaw();
        throw;
    }
    Thaw();
    Refresh();
}

std::string QuorComboBoxMFC::selectedValue() const
{
    const int selection = GetSelection();
    return selection >= 0 && static_cast<std::size_t>(selection) < m_values.size()
        ? m_values[static_cast<std::size_t>(selection)]
        : std::string();
}

void QuorComboBoxMFC::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // OnDrawItem fills the item itself; the selection field still gets its usual frame.
    if ((flags & wxODCB_PAINTING_CONTROL) != 0 && warnings == 0)
        wxOwnerDrawnComboBox::OnDrawBackground(dc, rect, item, flags);
}

void QuorComboBoxMFC::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (m_values.empty() || item < 0 || static_cast<std::size_t>(item) >= m_values.size())
        return;
    const wxColour savedText = dc.GetTextForeground();
    const wxColour savedBack = dc.GetTextBackground();
    const wxColour warning(kWarningRed, kWarningGreen, kWarningBlue);
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    wxColour back;
    if (selected) {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        back = warnings != 0 ? warning : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    } else {
        back = warnings != 0 ? warning : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    dc.SetTextBackground(back);
    dc.SetBrush(wxBrush(back));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if ((flags & wxODCB_PAINTING_CONTROL) != 0 && runsPastItsPage()) {
        constexpr int kIndent = 3;
        const wxRect text(rect.x + kIndent, rect.y, std::max(rect.width - kIndent, 0), rect.height);
        dc.DrawLabel(GetString(static_cast<unsigned>(item)), text, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    } else {
        dc.DrawLabel(GetString(static_cast<unsigned>(item)), rect, wxALIGN_CENTRE);
    }
    dc.SetTextForeground(savedText);
    dc.SetTextBackground(savedBack);
}

bool QuorComboBoxMFC::runsPastItsPage() const
{
    const wxWindow* page = GetParent();
    if (page == nullptr)
        return false;
    wxPoint at = GetPosition();
    if (const auto* scrolled = dynamic_cast<const wxScrolledWindow*>(page))
        at = scrolled->CalcUnscrolledPosition(at);
    return at.x + GetSize().x > page->GetClientSize().x;
}

void QuorComboBoxMFC::DoShowPopup(const wxRect& rect, int flags)
{
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    wxRect placed = rect;
    if (placed.GetRight() > screen.GetRight())
        placed.x = std::max(screen.x, screen.GetRight() + 1 - placed.width);
    wxOwnerDrawnComboBox::DoShowPopup(placed, flags);
}

wxCoord QuorComboBoxMFC::OnMeasureItem(size_t item) const
{
    const wxString text = item < m_values.size() ? GetString(static_cast<unsigned>(item)) : wxString("Ag");
    wxClientDC dc(const_cast<QuorComboBoxMFC*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(text.empty() ? wxString("Ag") : text).GetHeight();
}

void QuorComboBoxMFC::onSelected(wxCommandEvent& event)
{
    // The entry the user picked is the one at the position the list tells, whatever its text and
    // whatever the toolkit made of that text until now.
    const int picked = event.GetInt();
    if (picked >= 0 && static_cast<unsigned>(picked) < GetCount() && picked != GetSelection())
        SetSelection(picked);
    GUILib::postControlNotify(*this, GUILib::NotifyComboSelEndOk);
}
