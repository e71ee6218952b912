#pragma once

namespace GuiLib {

// Told after the user changed a list view's table through an edit or a context-menu command.
class IGridReflect {
public:
    virtual ~IGridReflect() = default;
    virtual void reflectGridChange() = 0;
};

} // namespace GuiLib
