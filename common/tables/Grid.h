#pragma once
#include "common/tables/IGrid.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <mutex>
#include <vector>

namespace CommonLib {

// A named list of tables. Failed lookups answer one placeholder table per grid, made on first
// use, so a view always has something well-formed to draw.
class Grid : public IGrid {
public:
    explicit Grid(std::string name);
    ~Grid() override = default;

    std::string name() override;
    std::size_t tableCount() override;
    // The first table whose name equals the argument.
    std::shared_ptr<IGridTable> tableByName(std::string name) override;
    std::shared_ptr<IGridTable> tableAt(unsigned index) override;

    void addTable(std::shared_ptr<IGridTable> table);
    void clear();
    std::shared_ptr<IGridTable> placeholderTable();

    // A JSON array of the tables' objects, in table order.
    void toJson(boost::property_tree::ptree& out);
    // Takes {"controls_selected_data": [{"table_name": name, "rows": [...]}, ...]}: each named
    // table reads its rows and tells its observers. A missing "controls_selected_data" throws
    // the JSON reader's error.
    void readSelectedData(const boost::property_tree::ptree& in);

private:
    std::recursive_mutex m_tablesLock;
    std::vector<std::shared_ptr<IGridTable>> m_tables;
    std::shared_ptr<IGridTable> m_placeholder;
    const std::string m_name;
};

} // namespace CommonLib
