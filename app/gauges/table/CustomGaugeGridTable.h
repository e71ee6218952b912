#pragma once
#include "common/tables/GridTable.h"
#include "common/tables/SelfGrid.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace QuorKitLib {

class CustomGauge;

// The points of one custom gauge as a table of two numeric columns, "Input (Volts)" and "Output",
// with an empty last row in which a new point is typed. Outputs are shown and typed in the units
// mode (a GaugeUnit_e) and stored in their base unit. As a grid it is "Custom Gauge", of one
// table, itself. Made with make_shared; the gauge is not owned and must outlive the table.
class CustomGaugeGridTable : public CommonLib::GridTable, public CommonLib::SelfGrid {
public:
    static constexpr const char* kInputColumn = "Input (Volts)";
    static constexpr const char* kOutputColumn = "Output";

    explicit CustomGaugeGridTable(CustomGauge* gauge);

    // The units mode of the "Output" column (3, bar, at first); the caller refreshes the view.
    void setUnits(int mode);
    int units() const { return m_units; }
    // A value typed in the units mode as stored, and back.
    double fromDisplay(double value) const;
    double toDisplay(double value) const;

    // The points, then the empty row.
    std::size_t rowCount() override;
    // Both columns edit as numbers, right-aligned.
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override;
    // At most 10 characters, negative values, 5 digits before and 3 after the point.
    std::string columnEditorOptions(int column) override;
    // The input in volts or the output in the units mode, with two decimals; empty in the last
    // row; "Column Out Of Range" for another column.
    std::string cellText(std::size_t row, std::string column) override;
    // A number typed into a point's cell changes it; typed into the empty row it adds a point
    // (an input takes the last point's output, or the stored value of 0 shown; an output takes
    // input 0). Text that is empty or does not start with a number changes nothing, and so
    // does one out of a double's range.
    void setCellText(std::size_t row, std::string column, std::string text) override;
    // Removes the point of row (none for the empty row), then tells the observers.
    void removeRow(std::size_t row);
    // Tells the observers that the points changed.
    void refresh() override;
    // The points in ascending output, as the editor keeps them.
    void sortByOutput();
    // The row the list last reported as current.
    std::size_t selectedRow() const { return currentRow(); }

protected:
    std::string gridName() override { return "Custom Gauge"; }

private:
    void notifyChanged();

    std::mutex m_lock; // the gauge's points while rows are counted, shown and edited
    CustomGauge* m_gauge;
    int m_units;
};

} // namespace QuorKitLib
