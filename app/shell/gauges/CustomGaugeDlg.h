#pragma once
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/shell/gauges/GaugeDialogSupport.h"
#include "common/tables/IGridObserver.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>

class CustomGaugeTable;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxTextCtrl;

namespace GUILib {
class CLinePlot;
}
namespace GaugeDialogs {
class Units;
}
namespace QuorKitLib {
class CustomGauge;
class CustomGauges;
class CustomGaugeGridTable;
} // namespace QuorKitLib

// The modal editor of one custom gauge: its name, the quantity it measures ("Paramater") and its
// points, edited in a list and shown as a curve (output along, volts up). Outputs are shown in a
// chosen unit and stored in their base unit. Buttons remove a point, move every output by one
// shown unit, and extrapolate the curve to a wider output range. "Save" checks the name and
// writes the gauge's file; the dialog stays open, saying why, when the file is not written.
// "Cancel" (Escape, the close box) asks first when something would be lost. The editor works on
// the gauge it is given: point edits change it even when the user cancels. Enter does nothing.
class CustomGaugeDlg : public wxDialog, public CommonLib::IGridObserver {
public:
    enum ControlId_e : int {
        IdRemove = 415,
        IdExtrapolate = 416,
        IdPointList = 408,
        IdName = 420,
        IdParameter = 421,
        IdPlot = 422,
        IdUnits = 423,
        IdSave = 428,
        IdOffsetUp = 432,
        IdOffsetDown = 433,
    };

    // gauge: not owned, outlives the dialog; gauges: every custom gauge, for the name test.
    CustomGaugeDlg(QuorKitLib::CustomGauge* gauge, std::shared_ptr<QuorKitLib::CustomGauges> gauges,
        GuiLib::ColumnWidths columnWidths, bool isNew, wxWindow* parent, GaugeDialogs::GaugeBoxFn boxes = {});
    ~CustomGaugeDlg() override;

    // The handlers of the buttons and boxes, as their clicks and choices run them.
    void onSave();
    void onCancel();
    void onRemove();
    void onExtrapolate();
    void offsetOutputs(int step);
    void fillUnits();
    void applyUnits();

    // The table changed (whoever changed it): the points are sorted by output, the plot redrawn.
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;

    // The data type of the chosen parameter; 0 when none is chosen.
    std::int32_t selectedDataType() const;
    QuorKitLib::CustomGauge* gauge() const { return m_gauge; }
    GUILib::CLinePlot* plot() const { return m_plot; }
    const std::shared_ptr<QuorKitLib::CustomGaugeGridTable>& pointTable() const { return m_table; }
    CustomGaugeTable* pointList() const { return m_list; }
    wxTextCtrl* nameBox() const { return m_name; }
    wxChoice* parameterBox() const { return m_parameter; }
    wxChoice* unitBox() const;
    wxButton* removeButton() const { return m_remove; }

private:
    void buildControls(const GuiLib::ColumnWidths& columnWidths);
    void setupPlot();
    void refreshPlot();
    void onCharHook(wxKeyEvent& event);
    bool editingInPlace() const;
    // Whether saved is what the dialog shows: data type, and every point exactly.
    bool matchesSaved(const QuorKitLib::CustomGauge& saved) const;
    bool isPristine() const;
    int ask(const std::string& text) const;
    void tell(const std::string& text) const;

    QuorKitLib::CustomGauge* m_gauge;
    std::shared_ptr<QuorKitLib::CustomGauges> m_gauges;
    std::shared_ptr<QuorKitLib::CustomGaugeGridTable> m_table;
    GaugeDialogs::GaugeBoxFn m_boxes;
    bool m_isNew;
    CustomGaugeTable* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_parameter = nullptr;
    GaugeDialogs::Units* m_units = nullptr;
    wxButton* m_remove = nullptr;
    GUILib::CLinePlot* m_plot = nullptr;
};

// The name a gauge is saved under: the text without \ / : * ? " < > |.
std::string cleanGaugeName(const std::string& text);
