/*
 * Edits one custom gauge as a table of input and output points beside a plot of the same points.
 * The table works on the gauge itself; when it reports a change, the dialog sorts the points by
 * output and redraws the plot from the cell texts. The points must stay in ascending output,
 * because extrapolation continues the curve from its first two and last two points. Offsets and
 * extrapolation work in the unit on display and convert through the table. Save checks the name
 * before writing, and Cancel compares the gauge with its saved file to decide whether to ask.
 */
#include "app/shell/gauges/CustomGaugeDlg.h"

#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/gauges/units/Units.h"
#include "app/gui/controls/ClosedListWheel.h"
#include "app/gui/plot/CLinePlot.h"
#include "app/routes/folders/AppFolders.h"
#include "app/shell/gauges/CustomGaugeExtrapolateDlg.h"
#include "app/shell/gauges/CustomGaugeTable.h"
#include "app/shell/gauges/Units.h"
#include "standards/tables/LibN2KBinding.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

using namespace GaugeDialogs;
using QuorKitLib::CustomGauge;

namespace {

constexpr std::uint32_t kCurveColour = 0x008CFF; // RGB(255, 140, 0)
constexpr const char* kCaption = "Custom Gauge";

enum class UnitGroup { None, Pressure, Temperature, Level };

// Decides which units fillUnits offers; a type not listed here gets None and an empty units box.
UnitGroup groupOf(std::int32_t dataType)
{
    switch (dataType) {
    case 25:
    case 26:
    case 29:
    case 31:
    case 98:
        return UnitGroup::Pressure;
    case 32:
    case 37:
    case 99:
        return UnitGroup::Temperature;
    case 38:
    case 45:
        return UnitGroup::Level;
    default:
        return UnitGroup::None;
    }
}

// The 16 x 16 picture of an offset button: a black triangle pointing up or down.
wxBitmap triangleBitmap(bool up)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    // For "up" the tip is at (8, 3) and the base runs along y = 12 from x = 3 to 13; for "down"
    // the two heights change places.
    const wxPoint triangle[] = { wxPoint(8, up ? 3 : 12), wxPoint(13, up ? 12 : 3), wxPoint(3, up ? 12 : 3) };
    dc.DrawPolygon(3, triangle);
    // The bitmap must be released from the DC before it is used elsewhere. The mask then makes its
    // white background transparent.
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// A cell text as the plot takes it: a number of single precision, or none.
bool plotValue(const std::string& text, float& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtof(start, &end);
    // Text without a number leaves end at start, "1e39" overflows a float and sets ERANGE, and
    // "inf" or "nan" fails isfinite. errno is cleared above because strtof does not reset it on
    // success.
    return end != start && errno != ERANGE && std::isfinite(value);
}

} // namespace

// Drops the characters that Windows does not allow in file names, as the name also names the
// gauge's file: "Oil/Temp: A" becomes "OilTemp A". The bytes of multi-byte UTF-8 characters match
// none of them and are kept. The result can be empty, which onSave refuses.
std::string cleanGaugeName(const std::string& text)
{
    std::string name;
    for (const char c : text)
        if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos)
            name += c;
    return name;
}

// The gauge is edited in place, so it must outlive the dialog, and its points already carry the
// changes when the dialog ends, whichever button ends it. The controls must be built before the
// table is assigned, and the table must exist before fillUnits, which sets its unit.
CustomGaugeDlg::CustomGaugeDlg(CustomGauge* gauge, std::shared_ptr<QuorKitLib::CustomGauges> gauges,
    GuiLib::ColumnWidths columnWidths, bool isNew, wxWindow* parent, GaugeBoxFn boxes)
    : wxDialog(parent, wxID_ANY, "Add/Edit Custom Gauge")
    , m_gauge(gauge)
    , m_gauges(std::move(gauges))
    , m_boxes(std::move(boxes))
    , m_isNew(isNew)
{
    SetClientSize(ConvertDialogToPixels(wxSize(451, 214)));
    // A level gauge stored under the type next to the fluid level is made a fluid level gauge.
    if (m_gauge->dataType() == 46)
        m_gauge->setDataType(45);
    buildControls(columnWidths);

    m_table = std::make_shared<QuorKitLib::CustomGaugeGridTable>(m_gauge);
    m_table->addObserver(this);
    m_list->assignTable(m_table);
    m_table->addObserver(m_list);

    // Entries follow the order of allowedDataTypes, so a position there is also the index in the
    // box. The client data carries the type's number for selectedDataType to read back.
    for (const std::int32_t type : m_gauge->allowedDataTypes())
        m_parameter->Append(wxString::FromUTF8(LibN2K_dataTypeDescription(type)), new wxStringClientData(std::to_string(type)));
    int chosen = 0;
    if (!m_isNew) {
        m_name->SetValue(wxString::FromUTF8(m_gauge->name()));
        const auto& allowed = m_gauge->allowedDataTypes();
        const auto found = std::find(allowed.begin(), allowed.end(), m_gauge->dataType());
        // A type that is no parameter (a file of type 0) starts from the first parameter.
        chosen = found != allowed.end() ? static_cast<int>(found - allowed.begin()) : 0;
    }
    m_parameter->SetSelection(chosen);
    // SetSelection sends no choice event, so the units are filled by a direct call.
    fillUnits();
    m_name->SetMaxLength(100);
    setupPlot();
    refreshPlot();
}

CustomGaugeDlg::~CustomGaugeDlg()
{
    // The table is shared and may outlive the dialog, so both observers are taken off while they
    // still exist; the list is a child window, destroyed only after this body has run.
    m_table->removeObserver(this);
    m_table->removeObserver(m_list);
}

void CustomGaugeDlg::buildControls(const GuiLib::ColumnWidths& columnWidths)
{
    const auto at = [this](int x, int y, int width, int height) { return dialogRect(this, x, y, width, height); };
    const auto place = [](wxWindow* control, const wxRect& rect) {
        control->SetSize(rect);
        return control;
    };
    m_name = new wxTextCtrl(this, IdName, wxEmptyString);
    place(m_name, at(62, 13, 269, 14));
    placeLabel(new wxStaticText(this, wxID_ANY, "Gauge name"), m_name->GetRect());
    m_parameter = new wxChoice(this, IdParameter);
    place(m_parameter, at(62, 32, 158, 14));
    placeLabel(new wxStaticText(this, wxID_ANY, "Paramater"), m_parameter->GetRect());
    m_units = new Units(this, IdUnits);
    place(m_units, at(224, 32, 45, 14));
    m_list = new CustomGaugeTable("Custom Gauge", columnWidths);
    m_list->create(at(15, 50, 153, 135), this, IdPointList);
    m_plot = new GUILib::CLinePlot(this, IdPlot);
    place(m_plot, at(172, 50, 265, 135));
    m_remove = new wxButton(this, IdRemove, "Remove");
    place(m_remove, at(15, 187, 50, 14));
    // Stays disabled until a row is selected, and is disabled again after each change of the
    // table.
    m_remove->Disable();
    auto* up = new wxBitmapButton(this, IdOffsetUp, triangleBitmap(true));
    place(up, at(68, 187, 15, 14));
    auto* down = new wxBitmapButton(this, IdOffsetDown, triangleBitmap(false));
    place(down, at(87, 187, 15, 14));
    auto* extrapolate = new wxButton(this, IdExtrapolate, "Extrapolate");
    place(extrapolate, at(172, 187, 50, 14));
    auto* save = new wxButton(this, IdSave, "Save");
    place(save, at(335, 187, 50, 14));
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    place(cancel, at(388, 187, 50, 14));

    m_units->SetToolTip("Select Output units");
    m_remove->SetToolTip("Remove selected row");
    up->SetToolTip("Offset Output values by +1");
    down->SetToolTip("Offset Output values by -1");
    extrapolate->SetToolTip("Extrapolate Input values to a new Output range");
    save->SetToolTip("Save changes and exit");
    cancel->SetToolTip("Exit without saving changes");

    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onRemove(); });
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onSave(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCancel(); });
    extrapolate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onExtrapolate(); });
    up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { offsetOutputs(+1); });
    down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { offsetOutputs(-1); });
    // Only the units follow the new parameter at once; the gauge's own type is not set until
    // onSave.
    m_parameter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { fillUnits(); });
    m_units->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { applyUnits(); });
    GuiLib::passWheelWhileClosed(*m_parameter);
    GuiLib::passWheelWhileClosed(*m_units);
    // Any change of the list's current row or selection offers "Remove".
    m_list->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        m_remove->Enable();
        event.Skip();
    });
    m_list->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& event) {
        // The event is also sent when a selection is cleared. Without this test, the
        // clearSelection in onGridChanged could enable the button it has just disabled.
        if (event.Selecting())
            m_remove->Enable();
        event.Skip();
    });
    // The hook sees Escape and Enter before the focused control does, and before the dialog's
    // default handling could end it.
    Bind(wxEVT_CHAR_HOOK, &CustomGaugeDlg::onCharHook, this);
    // The close is vetoed where that is allowed, so the dialog stays open until onCancel has asked
    // its question and ended the modal loop itself.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        onCancel();
    });
}

wxChoice* CustomGaugeDlg::unitBox() const
{
    return m_units;
}

bool CustomGaugeDlg::editingInPlace() const
{
    return m_list->IsCellEditControlEnabled() || m_plot->limitEditor()->IsShown();
}

void CustomGaugeDlg::onCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if (key != WXK_ESCAPE && !enter) {
        event.Skip();
        return;
    }
    if (editingInPlace()) {
        // The cell editor or the limit editor ends its own edit with the key.
        event.DoAllowNextEvent();
        return;
    }
    if (key == WXK_ESCAPE)
        onCancel();
    // Enter does not close the editor.
}

// Reads the type's number back from the chosen entry's client data; 0 means that nothing is
// chosen.
std::int32_t CustomGaugeDlg::selectedDataType() const
{
    const int selection = m_parameter->GetSelection();
    if (selection == wxNOT_FOUND)
        return 0;
    const auto* data = static_cast<wxStringClientData*>(m_parameter->GetClientObject(static_cast<unsigned>(selection)));
    return data != nullptr ? std::atoi(data->GetData().utf8_string().c_str()) : 0;
}

// Offers the units that suit the chosen parameter and preselects one from a hint in the gauge's
// stored name, not in the text being typed.
void CustomGaugeDlg::fillUnits()
{
    m_units->Clear();
    const std::string& name = m_gauge->name();
    int preselected = -1;
    switch (groupOf(selectedDataType())) {
    case UnitGroup::Pressure:
        for (const int unit : { QuorKitLib::GaugeUnitBar, QuorKitLib::GaugeUnitKiloPascal, QuorKitLib::GaugeUnitPsi })
            addUnitNameToCombo(*m_units, unit);
        // The index follows the order just added: a name with "PSI" picks entry 2, any other entry
        // 0, bar.
        preselected = name.find("PSI") != std::string::npos ? 2 : 0;
        break;
    case UnitGroup::Temperature:
        for (const int unit :
            { QuorKitLib::GaugeUnitCelsius, QuorKitLib::GaugeUnitFahrenheit, QuorKitLib::GaugeUnitKelvin })
            addUnitNameToCombo(*m_units, unit);
        preselected = name.find("\u00B0F") != std::string::npos ? 1 : 0;
        break;
    case UnitGroup::Level:
        addUnitNameToCombo(*m_units, QuorKitLib::GaugeUnitPercent);
        preselected = 0;
        break;
    case UnitGroup::None:
        break;
    }
    if (preselected >= 0)
        m_units->SetSelection(preselected);
    // Called directly, since neither Clear nor SetSelection sends the choice event that would do
    // it.
    applyUnits();
}

// Puts the chosen unit into the column title, the table and the plot's x caption together, so that
// they agree. The gauge's points are not altered here.
void CustomGaugeDlg::applyUnits()
{
    const int unit = unitIdFromComboText(*m_units);
    const std::string title = "Output (" + QuorKitLib::unitNameById(unit) + ")";
    m_list->setValueColumnTitle(title);
    // The new title can be wider than the old one.
    m_list->fitColumnsToTitles();
    m_table->setUnits(unit);
    m_table->refresh();
    m_plot->setXCaption(title);
    m_plot->refresh();
}

void CustomGaugeDlg::setupPlot()
{
    m_plot->clear();
    m_plot->setIsLive(true);
    m_plot->setXIntervals(10);
    m_plot->setYIntervals(10);
    m_plot->setDisplayKey(false);
    m_plot->setYCaption("Input (Volts)");
}

// Draws output along x and input along y. The values come from the cell texts, so the plot shows
// the same unit and rounding as the table.
void CustomGaugeDlg::refreshPlot()
{
    m_plot->clear();
    std::vector<GUILib::t_FLOATPOINT> points;
    const std::size_t rows = m_table->rowCount();
    const std::string inputColumn = m_table->columnName(0);
    const std::string outputColumn = m_table->columnName(1);
    for (std::size_t row = 0; row < rows; ++row) {
        float output = 0;
        float input = 0;
        // The empty row, and outputs beyond single precision, stay out of the plot.
        if (plotValue(m_table->cellText(row, outputColumn), output) && plotValue(m_table->cellText(row, inputColumn), input))
            points.push_back({ output, input });
    }
    // minmax_element on an empty range returns end iterators, which must not be dereferenced
    // below.
    if (points.empty())
        return;
    const auto [xLow, xHigh] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const auto [yLow, yHigh] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    m_plot->setXMin(xLow->x);
    m_plot->setXMax(xHigh->x);
    m_plot->setYMin(yLow->y);
    m_plot->setYMax(yHigh->y);
    m_plot->add("Custom Gauge", kCurveColour, GUILib::PlotLine, points);
    // The same points are added a second time as markers over the line.
    m_plot->add("Custom Gauge Points", 0, GUILib::PlotPoints, points);
    m_plot->refresh();
}

void CustomGaugeDlg::onGridChanged(std::shared_ptr<CommonLib::IGrid>)
{
    m_remove->Disable();
    m_list->clearSelection();
    // Sorted before the plot is read from the rows, so the line runs through the points in order
    // of output.
    m_table->sortByOutput();
    refreshPlot();
}

void CustomGaugeDlg::onRemove()
{
    // An edit still open in the plot's limit field is finished before the row goes away.
    m_plot->commitLimitEdit();
    const std::size_t row = m_table->selectedRow();
    m_table->removeRow(row);
    // With 4 rows left, removing row 2 opens the row that moved into its place for editing;
    // removing row 3 ends on the last row, so the button is disabled instead.
    if (row + 1 >= m_table->rowCount())
        m_remove->Disable();
    else
        m_list->editCell(static_cast<int>(row), 0);
}

void CustomGaugeDlg::offsetOutputs(int step)
{
    CommonLib::InterpolationTable& points = m_gauge->points();
    if (points.size() == 0)
        return;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double& output = points.point(i).second;
        // The step counts in the displayed unit: outputs shown as 10 and 20 become 11 and 21,
        // whatever unit is stored. The reference writes straight into the gauge, so the table is
        // refreshed afterwards.
        output = m_table->fromDisplay(m_table->toDisplay(output) + step);
    }
    m_table->refresh();
}

// Extends the curve in a straight line to the output range chosen in the range dialog. It only
// adds points beyond the ends: a range that lies inside the curve adds nothing and removes
// nothing.
void CustomGaugeDlg::onExtrapolate()
{
    m_plot->commitLimitEdit();
    CommonLib::InterpolationTable& points = m_gauge->points();
    const std::size_t count = points.size();
    if (count < 2)
        return;
    CustomGaugeExtrapolateDlg range(*this);
    if (range.ShowModal() != wxID_OK)
        return;
    // The new range is read from the plot's x limits, which are in the displayed unit, and
    // converted to the stored one.
    const double newMax = m_table->fromDisplay(m_plot->getXMax());
    const double newMin = m_table->fromDisplay(m_plot->getXMin());
    // The points are in ascending output: each end is continued along its last two points,
    // which must differ in output for a line through them to reach another output.
    const bool raise = points.point(count - 1).second < newMax;
    const bool lower = points.point(0).second > newMin;
    if ((raise && points.point(count - 1).second == points.point(count - 2).second)
        || (lower && points.point(0).second == points.point(1).second)) {
        tell("The two points at that end of the curve have the same Output value: the curve cannot be extrapolated "
             "from them.");
        // Puts the plot's limits back to the range of the unchanged points.
        refreshPlot();
        return;
    }
    // These are copies, and both new inputs are worked out before any point is added, so adding
    // the upper point cannot disturb the lower end.
    const auto last = points.point(count - 1);
    const auto prev = points.point(count - 2);
    // With the last points at input 1, output 10 and input 2, output 20, a new maximum of 40 gives
    // 2 + (40 - 20) * (2 - 1) / (20 - 10) = 4.
    const double upperInput
        = last.first + (newMax - last.second) * (last.first - prev.first) / (last.second - prev.second);
    const auto first = points.point(0);
    const auto second = points.point(1);
    const double lowerInput
        = first.first + (newMin - first.second) * (second.first - first.first) / (second.second - first.second);
    // An end that is not extended may have divided by zero above; its value is not used, so only
    // the ends in use are tested.
    if ((raise && !std::isfinite(upperInput)) || (lower && !std::isfinite(lowerInput))) {
        tell("The requested Output range is too wide: the curve cannot be extrapolated to it.");
        refreshPlot();
        return;
    }
    if (raise) {
        points.addPoint(upperInput, newMax);
        m_table->refresh();
    }
    if (lower) {
        points.addPoint(lowerInput, newMin);
        // Brings the new lowest output to the front, where the next extrapolation expects it.
        m_table->sortByOutput();
        m_table->refresh();
    }
}

// Checks the name, then writes the gauge; the dialog closes only when save() returns 0. Every
// refusal leaves it open with the user's entries in place.
void CustomGaugeDlg::onSave()
{
    const std::string name = cleanGaugeName(m_name->GetValue().utf8_string());
    if (name.empty()) {
        tell("Please specify a gauge name before clicking 'Save'");
        return;
    }
    // Without a gauge collection there is nothing to compare with, and both name checks are
    // skipped.
    if (m_gauges && m_gauges->nameTakenByOther(name, m_gauge)) {
        tell("The chosen Gauge Name already exists, please specify different name");
        return;
    }
    // A configuration must find the gauge by this name alone, among the catalogue's gauges too.
    if (m_gauges) {
        const QuorKitLib::Gauges catalogue;
        if (const std::string clash
            = nameClashText(m_gauges->clashOf(name, selectedDataType(), m_gauge, catalogue), name);
            !clash.empty()) {
            tell("The chosen Gauge Name " + clash + ": please specify different name");
            return;
        }
    }
    // Kept because save() works from the gauge's own name and type, which must be changed before
    // it is known whether writing succeeds.
    const std::string oldName = m_gauge->name();
    const std::int32_t oldType = m_gauge->dataType();
    m_gauge->setName(name);
    m_gauge->setDataType(selectedDataType());
    if (m_gauge->save() == 0) {
        EndModal(wxID_OK);
        return;
    }
    // Copied at once, since the folder calls below may change errno.
    const int failed = errno;
    // Nothing was written: the gauge keeps the name of its file, and the user another try.
    std::string why;
    // Finding the folder may throw; the error then becomes the reason shown, and the old name and
    // type are still put back.
    try {
        const std::string folder = getCustomGaugesFolder();
        if (!std::filesystem::is_directory(folder))
            why = "The custom gauge folder \"" + folder + "\" does not exist.";
        else if (!QuorKitLib::isGaugeFileName(name))
            why = "\"" + name + "\" cannot be the name of a gauge file.";
        else
            why = "The file \"" + folder + name + ".quoj\" could not be written"
                + (failed != 0 ? " (" + std::string(std::strerror(failed)) + ")." : std::string("."));
    } catch (const std::exception& error) {
        why = error.what();
    }
    m_gauge->setName(oldName);
    m_gauge->setDataType(oldType);
    tell("The gauge was not saved. " + why);
}

// If the name is unchanged and its file loads, the user is asked only when the contents differ.
// Otherwise the gauge is unsaved or renamed, and only an untouched new one closes without a
// question.
void CustomGaugeDlg::onCancel()
{
    if (m_name->GetValue().utf8_string() == m_gauge->name()) {
        CustomGauge saved(0);
        saved.setName(m_gauge->name());
        if (saved.load() == 0) {
            if (matchesSaved(saved) || ask("Discard changes?") == wxYES)
                EndModal(wxID_CANCEL);
            // Returns even when the user chose to stay, so that the second question is not asked
            // as well.
            return;
        }
    }
    if (isPristine() || ask("Are you sure you want to exit?") == wxYES)
        EndModal(wxID_CANCEL);
}

// Compares type, number of points and each pair in order. The comparison is exact, so even a small
// rounding difference left by offsetting up and down again counts as a change.
bool CustomGaugeDlg::matchesSaved(const CustomGauge& saved) const
{
    const auto& mine = m_gauge->points();
    const auto& theirs = saved.points();
    if (saved.dataType() != selectedDataType() || mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (!(mine.point(i).first == theirs.point(i).first) || !(mine.point(i).second == theirs.point(i).second))
            return false;
    return true;
}

// Nothing has been entered yet: no name, type 45 still chosen and no points.
bool CustomGaugeDlg::isPristine() const
{
    return m_name->GetValue().empty() && selectedDataType() == 45 && m_gauge->points().size() == 0;
}

// Callers compare the answer with wxYES, so any other answer keeps the dialog open.
int CustomGaugeDlg::ask(const std::string& text) const
{
    return showGaugeBox(m_boxes, kCaption, text, wxYES_NO | wxICON_QUESTION);
}

void CustomGaugeDlg::tell(const std::string& text) const
{
    showGaugeBox(m_boxes, kCaption, text, wxOK);
}
