/*
 * Links a choice box to the unit table by name alone: ids go in as names, and the selected name is
 * looked up again.
 */
#include "app/shell/gauges/Units.h"

#include "app/gauges/units/Units.h"

namespace GaugeDialogs {

void addUnitNameToCombo(wxChoice& combo, int id)
{
    const std::string name = QuorKitLib::unitNameById(id);
    if (!name.empty())
        combo.Append(wxString::FromUTF8(name));
}

int unitIdFromComboText(const wxChoice& combo)
{
    return QuorKitLib::unitIdByName(combo.GetStringSelection().utf8_string());
}

} // namespace GaugeDialogs
