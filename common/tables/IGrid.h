#pragma once
#include "common/tables/SharedFromThis.h"

#include <cstddef>
#include <memory>
#include <string>

namespace CommonLib {

class IGridTable;

// A named group of tables. Lookups that fail answer a placeholder table, never an empty pointer.
class IGrid : public inheritable_enable_shared_from_this<IGrid> {
public:
    virtual std::string name() = 0;
    virtual std::size_t tableCount() = 0;
    virtual std::shared_ptr<IGridTable> tableByName(std::string name) = 0;
    virtual std::shared_ptr<IGridTable> tableAt(unsigned index) = 0;
};

} // namespace CommonLib
