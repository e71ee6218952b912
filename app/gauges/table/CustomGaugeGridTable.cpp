/*
 * Shows a custom gauge's points as an editable grid, one row for each point and a blank last row
 * that adds one. Inputs are shown as stored, outputs converted to the chosen display unit and back
 * again when edited. An edit goes through numberOf, changes the gauge's points under m_lock, and
 * is announced only after the lock is released. Changing the unit or sorting announces nothing;
 * refresh does that.
 */
#include "app/gauges/table/CustomGaugeGridTable.h"

#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/units/Units.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace QuorKitLib {

namespace {

// The whole text as one number (blanks around it allowed); none for anything else, a value
// beyond a double included. The list view hands on whatever was typed or pasted.
std::optional<double> numberOf(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(start, &end);
    // end == start means no digits were found; the isfinite test turns away typed words such as
    // "nan" and "inf", which strtod accepts.
    if (end == start || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Compared with the string's full size, so "12.5x" is refused, and so is text with a null
    // character inside, where strtod stops early.
    if (end != start + text.size())
        return std::nullopt;
    return value;
}

// For display only: 2.346 shows as "2.35" while the gauge keeps 2.346.
std::string twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// The gauge is used without a null check in every cell call, so it must not be null.
CustomGaugeGridTable::CustomGaugeGridTable(CustomGauge* gauge)
    : GridTable("CustomGaugeGridTable", "CustomGaugeGridTable", true)
    , m_gauge(gauge)
    , m_units(GaugeUnitBar)
{
    setColumnNames({ kInputColumn, kOutputColumn });
    // A change is shown where it is: the list does not jump to its last row.
    setAutoScroll(false);
}

// Only the conversion changes; the stored outputs stay in their base unit.
void CustomGaugeGridTable::setUnits(int mode)
{
    m_units = mode;
}

double CustomGaugeGridTable::fromDisplay(double value) const
{
    return fromDisplayUnits(m_units, value);
}

double CustomGaugeGridTable::toDisplay(double value) const
{
    return toDisplayUnits(m_units, value);
}

std::size_t CustomGaugeGridTable::rowCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The extra row is the blank one for a new point: three points give four rows, and row 3 is
    // blank.
    return m_gauge->points().size() + 1;
}

bool CustomGaugeGridTable::cellTraits(std::size_t, std::string, CommonLib::GridCellTraits& traits)
{
    traits.editor = CommonLib::GridCellTraits::EditorNumeric;
    traits.alignment = CommonLib::GridCellTraits::AlignRight;
    return true;
}

std::string CustomGaugeGridTable::columnEditorOptions(int)
{
    boost::property_tree::ptree options;
    // Ten characters fit the longest number the digit limits allow: "-99999.999" is a sign, five
    // digits, a point and three digits.
    options.put("text_limit", "10");
    options.put("allow_negative_values", "true");
    options.put("num_of_digits_after_decimal", "3");
    options.put("num_of_digits_before_decimal", "5");
    std::ostringstream out;
    boost::property_tree::write_json(out, options);
    return out.str();
}

std::string CustomGaugeGridTable::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const CommonLib::InterpolationTable& points = m_gauge->points();
    if (row >= points.size())
        return {};
    if (column == kInputColumn)
        return twoDecimals(points.point(row).first);
    if (column == kOutputColumn)
        return twoDecimals(toDisplay(points.point(row).second));
    return "Column Out Of Range";
}

void CustomGaugeGridTable::setCellText(std::size_t row, std::string column, std::string text)
{
    // Empty or unreadable text leaves the point as it was; clearing a cell does not remove its
    // row.
    if (text.empty())
        return;
    const std::optional<double> value = numberOf(text);
    if (!value)
        return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        CommonLib::InterpolationTable& points = m_gauge->points();
        const std::size_t count = points.size();
        // A row at or past the end appends a point, and the half not typed is filled in. A new
        // input takes the last point's output: after (1, 10) and (2, 20), typing 3 adds (3, 20).
        // The first point gets the output that displays as zero, which need not be zero in the
        // base unit. A new output gets input 0.
        if (column == kInputColumn) {
            if (row < count)
                points.point(row).first = *value;
            else
                points.addPoint(*value, count > 0 ? points.point(count - 1).second : fromDisplay(0));
            changed = true;
        } else if (column == kOutputColumn) {
            if (row < count)
                points.point(row).second = fromDisplay(*value);
            else
                points.addPoint(0, fromDisplay(*value));
            changed = true;
        }
    }
    // Announced outside the locked block: a listener that reads cells back at once would otherwise
    // wait on m_lock, which this thread still held.
    if (changed)
        notifyChanged();
}

void CustomGaugeGridTable::removeRow(std::size_t row)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_gauge->points().removePoint(row);
    }
    notifyChanged();
}

void CustomGaugeGridTable::refresh()
{
    notifyChanged();
}

// Reorders the gauge's own points, not just the view, so row numbers taken earlier may mean other
// points afterwards.
void CustomGaugeGridTable::sortByOutput()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_gauge->points().sort();
}

void CustomGaugeGridTable::notifyChanged()
{
    // Held by a shared pointer while anyone can edit it; nothing to tell before or after.
    notifyGridChanged(std::dynamic_pointer_cast<CommonLib::IGrid>(weak_from_this().lock()));
}

} // namespace QuorKitLib
