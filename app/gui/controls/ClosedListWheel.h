#pragma once

class wxWindow;

namespace GuiLib {

// The mouse wheel over a drop-down list (a wxChoice, a wxComboBox, or a wxComboCtrl such as a
// wxOwnerDrawnComboBox) that is not dropped down changes nothing in it, whether the list has the
// keyboard or not: the scrolled window behind it scrolls, as it does over any other control, and
// where nothing behind it scrolls (a dialog, the ribbon) the wheel does nothing. The dropped-down
// list still scrolls its entries by the wheel, and the keys and a pick with the pointer choose as
// before. Over a combo box's own drop-down button the toolkit takes the wheel below the program
// and changes the entry; that change is taken back, and nothing behind the button scrolls. Called
// once the list is made, after the handlers of its choices are bound, which the toolkit calls
// last first: the change is taken back before any of them hears of it.
void passWheelWhileClosed(wxWindow& list);

} // namespace GuiLib
