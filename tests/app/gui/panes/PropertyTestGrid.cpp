/*
 * Builds one shared grid named "device" and adds the given tables to it in vector order.
 */
#include "app/gui/panes/PropertyTestTable.h"

namespace GuiTest {

std::shared_ptr<CommonLib::Grid> makeTestGrid(const std::vector<std::shared_ptr<CommonLib::IGridTable>>& tables)
{
    auto grid = std::make_shared<CommonLib::Grid>("device");
    for (const auto& table : tables)
        grid->addTable(table);
    return grid;
}

} // namespace GuiTest
