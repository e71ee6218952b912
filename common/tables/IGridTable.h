#pragma once
#include "common/tables/GridCellTraits.h"
#include "common/tables/SharedFromThis.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CommonLib {

class IGrid;
class IGridObserver;

// (command id, menu text) pairs of a table's context menu.
using MenuItems = std::vector<std::pair<int, std::string>>;

// The table model behind every list view, pane and device record. Rows and columns count from
// 0; cells are addressed by row and column name. The operations stay in this order: views
// built on both sides of the runtime library boundary share the layout.
class IGridTable : public inheritable_enable_shared_from_this<IGridTable> {
public:
    virtual std::string name() = 0;
    virtual std::string title() = 0;
    virtual std::size_t rowCount() = 0;
    virtual std::size_t columnCount() = 0;
    virtual std::string rowId(std::size_t row) = 0;
    virtual std::string columnName(std::size_t column) = 0;
    virtual bool cellTraits(std::size_t row, std::string column, GridCellTraits& traits) = 0;
    virtual std::string cellText(std::size_t row, std::string column) = 0;
    virtual bool cellCheck(std::size_t row, std::string column, int& state) = 0;
    virtual std::string cellMetaData(std::size_t row, std::size_t column) = 0;
    virtual void cellCommand(std::size_t row, std::size_t column, std::string text) = 0;
    virtual void setCellText(std::size_t row, std::string column, std::string text) = 0;
    virtual std::size_t rowIndexOf(std::string key) = 0;
    virtual std::uint32_t rowBackColour(std::size_t row) = 0;
    virtual std::uint32_t rowTextColour(std::size_t row) = 0;
    virtual void contextMenuItems(MenuItems& items) = 0;
    virtual bool onMenuCommand(int commandId) = 0;
    virtual bool sortByColumn(std::string column, bool ascending) = 0;
    // A JSON object with "text_limit", "allow_negative_values", "num_of_digits_after_decimal"
    // and "num_of_digits_before_decimal" for numeric editors.
    virtual std::string columnEditorOptions(int column) = 0;
    virtual std::vector<std::string> columnOptions(int column) = 0;
    virtual std::vector<std::string> cellOptions(unsigned /*row*/, int /*column*/) { return {}; }
    virtual void addObserver(IGridObserver* observer) = 0;
    virtual void removeObserver(IGridObserver* observer) = 0;
    // {"table_name": title, "rows": [row object, ...]}
    virtual void toJson(boost::property_tree::ptree& out) = 0;
    virtual void fromJson(const boost::property_tree::ptree& rows) = 0;
    virtual void notifyGridChanged(std::shared_ptr<IGrid> grid) = 0;
    virtual void notifyTablesReplaced(std::shared_ptr<IGrid> grid) = 0;
    virtual void setCurrentRow(std::size_t row) = 0;
    virtual bool isDynamic() = 0;
    virtual bool isAscending() = 0;
    virtual bool isSortable() = 0;
};

} // namespace CommonLib
