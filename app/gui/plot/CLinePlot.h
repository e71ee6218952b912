#pragma once
#include "app/gui/plot/PlotData.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GUILib {

// What the line plot tells its parent, as the Int of an EVT_LINE_PLOT command event whose id is
// the plot's; sent on the GUI thread, before the call that caused it returns.
enum LinePlotNotify_e : int {
    LinePlotSelectionChanged = 1124, // a key row other than the selected one was clicked, or remove
    LinePlotLimitsChanged = 1125, // a limit setter with a new value, a zoom, an unzoom, a limit edit
    LinePlotCursorMoved = 1126, // the mouse moved inside the plot area while a series is selected
};
wxDECLARE_EVENT(EVT_LINE_PLOT, wxCommandEvent);

// The program's chart: named series of (x, y) points drawn as lines or dots inside a framed grid,
// with axis captions and labels, an optional key, a cursor read-out with the selected series'
// statistics, zoom by dragging a rectangle (a right click unzooms), in-place editing of the four
// axis limits by clicking their labels, stepwise scaling of the y maximum and printing on a
// landscape page. Series are kept sorted by name. Setters without a word on repainting only
// store; refresh() shows the change. GUI thread only.
class CLinePlot : public wxWindow {
public:
    static constexpr int kLimitEditorId = 1034;
    static constexpr int kMaxYSteps = 20;
    // Hover flags: where the mouse is.
    enum Hover_e : std::uint32_t {
        HoverKeyRow = 0x1,
        HoverPlot = 0x2,
        HoverXMin = 0x4,
        HoverXMax = 0x8,
        HoverYMin = 0x10,
        HoverYMax = 0x20,
        HoverStepUp = 0x40,
        HoverStepDown = 0x80,
        HoverPrint = 0x100,
    };

    CLinePlot();
    CLinePlot(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);
    ~CLinePlot() override;

    // The window and its limit editor (hidden until a limit label is clicked).
    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);

    // Adds points to the series of that name, or makes the series (keeping the list sorted by
    // name; the first series made is selected). An existing series keeps its colour and style.
    // Unless the user stepped the y maximum, a y maximum above the plot's raises it to the first
    // larger entry of the y step table; an x maximum above the plot's, or a y minimum below it,
    // moves that limit. Answers the selected index. An empty block for an existing series raises
    // std::out_of_range.
    int add(const std::string& name, std::uint32_t colour, enumPlotStyle style, const std::vector<t_FLOATPOINT>& points);
    int add(const std::string& name, std::uint32_t colour, enumPlotStyle style, const t_FLOATPOINT* points,
        unsigned count);
    // False for an index outside the series; removing at or below the selection moves it down
    // (to 0 at least) and tells the parent.
    bool remove(int index);
    // Removes points first .. first + count - 1 of the named series, when it has them.
    void removeData(const std::string& name, unsigned first, unsigned count);
    // No series; x 0 to 100, y minimum 0, y maximum the first step (0 without steps); no
    // selection. Zoom, steps taken by the user and the cursor stay.
    void clear();
    // The point count of the named series; 0 when there is none.
    unsigned size(const std::string& name) const;
    std::size_t count() const { return m_series.size(); }
    // Series by index: an index outside the series answers 0, an empty name or false.
    unsigned getPointCount(int index) const;
    std::string getName(int index) const;
    bool setName(int index, const std::string& name);
    std::uint32_t getColor(int index) const;
    bool setColor(int index, std::uint32_t colour);
    const CPlotData* series(int index) const;
    int selected() const { return m_selected; }
    // Selects without repainting or telling; false for an index outside the series.
    bool setSelected(int index);

    // The plot's name: the document name of its print jobs.
    std::string getName() const { return m_plotName; }
    void setName(const std::string& name) { m_plotName = name; }
    std::string getXCaption() const { return m_xCaption; }
    std::string getYCaption() const { return m_yCaption; }
    void setXCaption(const std::string& text) { m_xCaption = text; }
    void setYCaption(const std::string& text) { m_yCaption = text; }
    unsigned getXPrecision() const { return m_xPrecision; }
    unsigned getYPrecision() const { return m_yPrecision; }
    void setXPrecision(unsigned decimals) { m_xPrecision = decimals; }
    void setYPrecision(unsigned decimals) { m_yPrecision = decimals; }
    int getXIntervals() const { return m_xIntervals; }
    int getYIntervals() const { return m_yIntervals; }
    void setXIntervals(int intervals) { m_xIntervals = intervals; }
    void setYIntervals(int intervals) { m_yIntervals = intervals; }
    float getXMin() const { return m_xMin; }
    float getXMax() const { return m_xMax; }
    float getYMin() const { return m_yMin; }
    float getYMax() const { return m_yMax; }
    // A new value re-maps the series, tells the parent and repaints; always true.
    bool setXMin(const float& value);
    bool setXMax(const float& value);
    bool setYMin(const float& value);
    bool setYMax(const float& value);
    // Up to 20 candidates for the y maximum, searched in the order given; the y maximum becomes
    // the first.
    void setYAxisSteps(const float* steps, int count);
    void setIsLive(bool live) { m_live = live; }
    bool getIsLive() const { return m_live; }
    void setDisplayKey(bool display) { m_displayKey = display; }
    bool getDisplayKey() const { return m_displayKey; }
    // Grid spacing in data units; a value not above the smallest normal float lets the
    // intervals govern.
    void setXUnit(float unit) { m_xUnit = unit; }
    void setYUnit(float unit) { m_yUnit = unit; }
    // Multiplies (x - x minimum) for the read-out's time offset.
    void setSamplePeriod(float period) { m_samplePeriod = period; }
    // Re-maps every series and repaints.
    void refresh();
    // Prints the plot on one landscape page after the print dialog; tells the user when the
    // job cannot start.
    void print();
    // Applies a pending edit of an axis limit (the editor's text as a number, 0 when it is
    // none) and hides the editor.
    void commitLimitEdit();

    // Draws the whole plot, as a paint does, onto dc over client.
    void render(wxDC& dc, const wxSize& client);
    // Draws the printed page: frame, key and series in the current (possibly zoomed) limits.
    void renderPage(wxDC& dc, const wxSize& page);

    // State the mouse and painting leave behind, for the dialogs and tests.
    const PlotRect& plotArea() const { return m_plotArea; }
    const PlotRect& xMinCell() const { return m_xMinCell; }
    const PlotRect& xMaxCell() const { return m_xMaxCell; }
    const PlotRect& yMinCell() const { return m_yMinCell; }
    const PlotRect& yMaxCell() const { return m_yMaxCell; }
    const PlotRect& stepUpButton() const { return m_stepUp; }
    const PlotRect& stepDownButton() const { return m_stepDown; }
    const PlotRect& printButton() const { return m_printButton; }
    const PlotRect& keyArea() const { return m_keyRect; }
    std::uint32_t hoverFlags() const { return m_hover; }
    int cursorIndex() const { return m_cursor; }
    bool isZoomed() const { return m_zoomed; }
    int yStepIndex() const { return m_yStepIndex; }
    bool manualYSteps() const { return m_manualYSteps; }
    wxTextCtrl* limitEditor() const { return m_editor; }
    // The read-out texts of the last screen paint (left, right).
    const std::string& readOutLeft() const { return m_readOutLeft; }
    const std::string& readOutRight() const { return m_readOutRight; }

protected:
    // Shows "Cannot Start Print Job.".
    virtual void reportPrintFailure();

private:
    struct Frame;
    void init();
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onRightDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);

    void notify(int code);
    void remapAll();
    bool setLimit(float& limit, float value);
    // The frame's layout and drawing over area; answers the plot area.
    PlotRect drawFrame(wxDC& dc, const PlotRect& area, int fontHeight, bool printing);
    void drawSeries(wxDC& dc, CPlotData& series);
    void drawReadOut(wxDC& dc, const PlotRect& plot, int cellHeight);
    std::string formatX(float value) const;
    std::string formatY(float value) const;
    void openLimitEditor(const PlotRect& cell, float value, bool xAxis);
    void stepY(int direction);

    std::string m_plotName;
    std::string m_xCaption = "X Axis";
    std::string m_yCaption = "Y Axis";
    int m_xIntervals = 21;
    int m_yIntervals = 10;
    unsigned m_xPrecision = 1;
    unsigned m_yPrecision = 2;
    int m_yStepCount = 0;
    int m_yStepIndex = 0;
    float m_ySteps[kMaxYSteps] = {};
    float m_yUnit;
    float m_xUnit;
    float m_samplePeriod = 1;
    float m_xMin = 0;
    float m_xMax = 100;
    float m_yMin = 0;
    float m_yMax = 0;
    struct SavedLimits {
        float xMin = 0;
        float yMax = 0;
        float xMax = 0;
        float yMin = 0;
    } m_saved;
    int m_cursor = -1;
    int m_selected = -1;
    int m_hoveredKeyRow = -1;
    std::uint32_t m_hover = 0;
    wxTextCtrl* m_editor = nullptr;
    bool m_zoomed = false;
    bool m_buttonDown = false;
    bool m_dragEnteredPlot = false;
    bool m_manualYSteps = false;
    bool m_live = false;
    bool m_displayKey = true;
    wxPoint m_dragStart;
    wxPoint m_dragEnd;
    PlotRect m_xMinCell;
    PlotRect m_xMaxCell;
    PlotRect m_yMinCell;
    PlotRect m_yMaxCell;
    PlotRect m_stepUp;
    PlotRect m_stepDown;
    PlotRect m_printButton;
    PlotRect m_keyRect;
    PlotRect m_plotArea;
    int m_cellHeight = 0;
    std::vector<CPlotData> m_series; // sorted by name
    std::string m_readOutLeft;
    std::string m_readOutRight;
};

} // namespace GUILib
