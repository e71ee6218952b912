#pragma once
// An entry of a configuration page's list picked with the pointer as the user picks it, through
// the window system (XTest): the page scrolled to show the list, the list opened with a click on
// its field and the entry clicked.
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/support/PointerClicks.h"
#include "app/gui/support/WxTestApp.h"
#include "app/shell/support/PageOnScreen.h"
#include "app/shell/views/CQuorvelinToolkitView.h"

#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <functional>
#include <string>

namespace ShellTest {

// Clicks the list's field, then its entry at that place; whileOpen runs once the list is open
// with the entry marked under the pointer. False when the list did not open or the entry could
// not be reached.
inline bool clickListEntry(
    QuorComboBoxMFC& combo, int entry, const std::function<void(wxVListBox&)>& whileOpen = {})
{
    wxUIActionSimulator pointer;
    const wxRect field = combo.GetScreenRect();
    const wxPoint middle = field.GetPosition() + wxPoint(field.width / 2, field.height / 2);
    pointer.MouseMove(middle);
    if (!GuiTest::pumpUntil([&] { return wxGetMousePosition() == middle; }))
        return false;
    pointer.MouseClick();
    if (!GuiTest::pumpUntil([&] { return combo.IsPopupShown(); }))
        return false;
    auto* list = dynamic_cast<wxVListBox*>(combo.GetPopupControl()->GetControl());
    if (list == nullptr)
        return false;
    list->ScrollToRow(static_cast<std::size_t>(entry));
    if (!GuiTest::pumpUntil([&] { return list->IsRowVisible(static_cast<std::size_t>(entry)); }))
        return false;
    const wxRect item = list->GetItemRect(static_cast<std::size_t>(entry));
    const wxPoint over = list->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2));
    pointer.MouseMove(over);
    // The entry under the pointer is marked as it moves there.
    if (!GuiTest::pumpUntil([&] { return list->GetSelection() == entry; }))
        return false;
    if (whileOpen)
        whileOpen(*list);
    pointer.MouseClick();
    return true;
}

// The list's entry of that value picked the way given (which opens the list and picks the entry
// at that place, true once it has), and the page's answer to the pick; false when the list does
// not offer the entry or the pick never ended.
inline bool pickEntry(CQuorvelinToolkitView& page, const std::string& control, const std::string& value,
    const std::function<bool(QuorComboBoxMFC&, int)>& how)
{
    auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(control));
    if (combo == nullptr)
        return false;
    const auto found = std::find(combo->values().begin(), combo->values().end(), value);
    if (found == combo->values().end() || !scrollIntoSight(page, *combo))
        return false;
    const bool picked = how(*combo, static_cast<int>(found - combo->values().begin()));
    // The list tells of the pick once it has closed, and the page answers at once.
    GuiTest::pumpUntil([&] { return !combo->IsPopupShown() && GuiTest::pointerEventsHandled(); });
    GuiTest::pumpOnce();
    return picked;
}

inline bool pickByPointer(CQuorvelinToolkitView& page, const std::string& control, const std::string& value)
{
    return pickEntry(page, control, value, [](QuorComboBoxMFC& combo, int entry) { return clickListEntry(combo, entry); });
}

} // namespace ShellTest
