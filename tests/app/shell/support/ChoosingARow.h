#pragma once
// Chooses a device in a list of the window as the user's click does: once the list shows its
// row (a row the window does not show yet cannot be clicked).
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "common/tables/IGridTable.h"

#include <cstdint>
#include <string>

namespace ShellTest {

inline bool chooseListedRow(GuiLib::GridPaneMFC& pane, std::uint64_t device)
{
    const std::string id = std::to_string(device);
    GuiLib::GridTableListCtrlMFC& list = pane.list();
    const bool shown = GuiTest::pumpUntil([&] {
        return list.table() && list.table()->rowIndexOf(id) < static_cast<std::size_t>(list.GetNumberRows());
    });
    pane.selectRowById(id);
    return shown;
}

} // namespace ShellTest
