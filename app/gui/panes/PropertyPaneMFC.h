#pragma once
#include "app/gui/panes/PropertyFailureReporter.h"
#include "common/tables/IGridObserver.h"

#include <wx/panel.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class wxPGProperty;
class wxPropertyCategory;
class wxPropertyGridEvent;
class wxThreadEvent;

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

class CPropertiesToolBar;
class PropertyGridCtrlMFC;

// Notices the pane queues to itself (the ids of the window messages they stand for).
constexpr int kPaneReloadNotice = 1527;
constexpr int kPaneUpdateNotice = 1529;

// The dockable pane that shows the properties of the selected device: one group per table of
// the grid, one row per table row; rows the table allows are edited in place and written back
// through the table. Observer calls come from any thread; they store the grid and queue a
// notice, and all building and editing happens on the GUI thread. The pane must leave the
// grid's observers before it is destroyed.
class PropertyPaneMFC : public wxPanel, public CommonLib::IGridObserver {
public:
    // gridControlId: the id of the property grid window.
    PropertyPaneMFC(wxWindow* parent, int gridControlId);

    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;
    void onDataChanged() override;

    // Rebuilds every group from the grid.
    void fillProperties();
    // Refreshes the values of the first table that refreshes in place.
    void updateValues();

    std::shared_ptr<CommonLib::IGrid> grid() const;
    // Shows replacement in place of shown, unless another grid has been handed since shown was
    // read: a check made on the GUI thread never hides the grid a controller thread handed
    // meanwhile. Returns whether it was replaced.
    bool replaceGridIfShown(
        const std::shared_ptr<CommonLib::IGrid>& shown, std::shared_ptr<CommonLib::IGrid> replacement);
    PropertyGridCtrlMFC* propertyGrid() const { return m_propertyGrid; }
    // The group shown for table index (null when there is none).
    wxPropertyCategory* group(std::size_t table) const;
    // Replaces the message boxes that tell of refused and failed edits.
    void setFailureReporter(PropertyFailureReporter reporter) { m_report = std::move(reporter); }

private:
    void onNotice(wxThreadEvent& event);
    void onPropertyChanging(wxPropertyGridEvent& event);
    void onPropertyChanged(wxPropertyGridEvent& event);
    void setPropListFont();
    bool isEditing(wxPGProperty* group) const;
    // Adds the group of table number index at position among the groups (-1: last).
    wxPropertyCategory* buildGroup(const std::shared_ptr<CommonLib::IGridTable>& table, std::size_t index, int position,
        bool unavailable, bool withUnits);

    CPropertiesToolBar* m_toolBar = nullptr;
    PropertyGridCtrlMFC* m_propertyGrid = nullptr;
    PropertyFailureReporter m_report;

    // Written on the observer's thread, read on the GUI thread.
    mutable std::mutex m_gridLock;
    std::shared_ptr<CommonLib::IGrid> m_grid;
};

// The row for table row row: an editable row when the table describes the cell, else a
// read-only row.
wxPGProperty* makeProperty(const std::shared_ptr<CommonLib::IGridTable>& table, std::size_t row,
    const std::string& name, const std::string& value);

} // namespace GuiLib
