#pragma once
#include <wx/choice.h>

#include <string>

namespace GaugeDialogs {

// The output unit box of the custom gauge editor; its items are names of the program-wide unit
// table (QuorKitLib::unitsByName).
class Units : public wxChoice {
public:
    using wxChoice::wxChoice;
};

// Appends the name of unit id (nothing for an id without a name).
void addUnitNameToCombo(wxChoice& combo, int id);
// The id of the unit whose name the box shows; 0 when none matches.
int unitIdFromComboText(const wxChoice& combo);

} // namespace GaugeDialogs
