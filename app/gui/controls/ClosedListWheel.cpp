#include "app/gui/controls/ClosedListWheel.h"

#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/scrolwin.h>

#include <memory>

namespace GuiLib {

namespace {

// The scrolled window the list stands in, if any, below the list's dialog or main window.
wxScrollHelper* scrolledBehind(wxWindow& list)
{
    for (wxWindow* behind = list.GetParent(); behind != nullptr && !behind->IsTopLevel(); behind = behind->GetParent())
        if (auto* scrolled = dynamic_cast<wxScrollHelper*>(behind))
            return scrolled;
    return nullptr;
}

// A combo box of the toolkit's own: the wheel over its drop-down button goes to the toolkit's
// list without passing the program, which steps from the entry shown to the next one. Such a
// change, made neither while the list is dropped down nor in a turn of the user's (a key
// pressed, or the list closed on a pick: the toolkit may close the list before it changes the
// entry), is taken back to the entry shown when the program last rested.
void takeBackTheButtonsSteps(wxComboBox& combo)
{
    struct State_s {
        bool dropped = false;
        bool usersTurn = false;
        int shown = wxNOT_FOUND;
    };
    auto state = std::make_shared<State_s>();
    state->shown = combo.GetSelection();
    combo.Bind(wxEVT_IDLE, [&combo, state](wxIdleEvent& event) {
        state->shown = combo.GetSelection();
        event.Skip();
    });
    const auto usersTurn = [&combo, state](wxEvent& event) {
        state->usersTurn = true;
        combo.CallAfter([state] { state->usersTurn = false; });
        event.Skip();
    };
    combo.Bind(wxEVT_KEY_DOWN, usersTurn);
    combo.Bind(wxEVT_COMBOBOX_CLOSEUP, [state, usersTurn](wxCommandEvent& event) {
        state->dropped = false;
        usersTurn(event);
    });
    combo.Bind(wxEVT_COMBOBOX_DROPDOWN, [state](wxCommandEvent& event) {
        state->dropped = true;
        event.Skip();
    });
    combo.Bind(wxEVT_COMBOBOX, [&combo, state](wxCommandEvent& event) {
        if (state->dropped || state->usersTurn)
            event.Skip();
        else
            combo.SetSelection(state->shown);
    });
}

} // namespace

void passWheelWhileClosed(wxWindow& list)
{
    // Taken here, the wheel never reaches the toolkit's own handling of the list, which steps a
    // closed list to its next entry. A dropped-down list of the program's own scrolls its entries.
    list.Bind(wxEVT_MOUSEWHEEL, [&list](wxMouseEvent& event) {
        if (const auto* combo = dynamic_cast<wxComboCtrl*>(&list); combo != nullptr && combo->IsPopupShown()) {
            event.Skip();
            return;
        }
        if (wxScrollHelper* scrolled = scrolledBehind(list))
            scrolled->HandleOnMouseWheel(event);
    });
    if (auto* combo = dynamic_cast<wxComboBox*>(&list))
        takeBackTheButtonsSteps(*combo);
}

} // namespace GuiLib
