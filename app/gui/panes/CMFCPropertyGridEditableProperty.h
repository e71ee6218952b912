#pragma once
#include "app/gui/panes/PropertyFailureReporter.h"
#include "app/gui/panes/PropertyRowMetaData.h"

#include <wx/propgrid/props.h>

#include <cstddef>
#include <memory>

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

// A property row bound to one row of a table: an edit is checked (numeric rows take only an
// integer within their bounds) and written back through the table, which turns it into a
// device command. A stale row is drawn grey and cannot be edited.
class CMFCPropertyGridEditableProperty : public wxStringProperty {
public:
    // The column index passed when a value is written.
    static constexpr std::size_t kValueColumn = 2;

    CMFCPropertyGridEditableProperty(const wxString& label, const wxString& name, const wxString& value,
        const PropertyRowMetaData& meta, std::shared_ptr<CommonLib::IGridTable> table, std::size_t row);

    bool stale() const { return m_stale; }
    // Stale rows are drawn grey (once the row is in a grid) and cannot be edited.
    void setStale(bool stale);
    bool numeric() const { return m_numeric; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    std::size_t row() const { return m_row; }
    const std::shared_ptr<CommonLib::IGridTable>& table() const { return m_table; }

    // Judges the text an editor hands over. True when it may become the row's value: it equals
    // the current value (nothing is written), or the table took it. A refusal or a failed write
    // is told to report, except an empty numeric entry (refused silently).
    bool takeOver(const std::string& text, const PropertyFailureReporter& report);
    // Writes text through the table; false with the table's error text when it threw.
    bool applyValue(const std::string& text, std::string& error);

    wxPGCellRenderer* GetCellRenderer(int column) const override;

private:
    bool m_stale = false;
    bool m_numeric = false;
    int m_min = 0;
    int m_max = 0;
    std::shared_ptr<CommonLib::IGridTable> m_table;
    std::size_t m_row = 0;
};

} // namespace GuiLib
