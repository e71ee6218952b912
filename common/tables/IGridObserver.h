#pragma once
#include <memory>

namespace CommonLib {

class IGrid;
class IGridTable;

// Told by tables when their data change. Called on the notifying thread, with the table's
// observer lock held: implementations store what they get and post a message to themselves,
// and never block.
class IGridObserver {
public:
    virtual ~IGridObserver() = default;
    virtual void onGridChanged(std::shared_ptr<IGrid> /*grid*/) { }
    virtual void onTableReplaced(std::shared_ptr<IGridTable> /*table*/) { }
    virtual void onDataChanged() { }
    virtual void onClearSelection() { }
    virtual void onRowCountChanged() { }
    virtual void onShowLastRow() { }
    virtual void onSelectRow(int /*row*/) { }
};

class NullGridObserver : public IGridObserver { };

} // namespace CommonLib
