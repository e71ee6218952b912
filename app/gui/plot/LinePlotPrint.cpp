/*
 * Prints the line plot on a single page. print() shows the printer dialog and hands wxPrinter a
 * LinePlotPrintout, whose OnPrintPage calls back into renderPage with the printer's device
 * context. renderPage has drawFrame lay out the frame for the page size, then maps the series into
 * the area it returns and draws them clipped to that area.
 */
#include "app/gui/drawing/ColourRef.h"
#include "app/gui/plot/CLinePlot.h"

#include <wx/print.h>
#include <wx/dc.h>
#include <wx/printdlg.h>

#include <cmath>
#include <vector>

namespace GUILib {

namespace {

// One landscape page: the plot as it stands, series as lines of its visible points.
class LinePlotPrintout : public wxPrintout {
public:
    LinePlotPrintout(CLinePlot& plot, const wxString& title)
        : wxPrintout(title)
        , m_plot(plot)
    {
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = *maxPage = *pageFrom = *pageTo = 1;
    }
    bool OnPrintPage(int) override
    {
        wxDC* dc = GetDC();
        // Without a device context there is nothing to draw on, and returning false ends the job.
        if (dc == nullptr)
            return false;
        m_plot.renderPage(*dc, dc->GetSize());
        return true;
    }

private:
    // Not owned: the printout is a local of the plot's own print(), so the plot outlives it.
    CLinePlot& m_plot;
};

} // namespace

void CLinePlot::renderPage(wxDC& dc, const wxSize& page)
{
    const int fontHeight = static_cast<int>(page.y / 40.0);
    const PlotRect plot = drawFrame(dc, PlotRect { 0, 0, page.x, page.y }, fontHeight, true);
    if (plot.width() <= 0)
        return;
    dc.SetClippingRegion(plot.toWx());
    const float xRange = m_xMax - m_xMin;
    const float yRange = m_yMax - m_yMin;
    const float sx = xRange != 0 ? static_cast<float>(plot.width()) / xRange : 0.0f;
    const float sy = yRange != 0 ? static_cast<float>(plot.height()) / yRange : 0.0f;
    for (const CPlotData& series : m_series) {
        // Mapped afresh: the screen's cache stays as it is.
        std::vector<wxPoint> line;
        for (const t_FLOATPOINT& point : series.points) {
            // Only x is tested. Points beyond the y limits stay in the line and are cut by the
            // clipping region, so the line still runs towards them up to the edge.
            if (point.x < m_xMin || point.x > m_xMax)
                continue;
            // With plot.bottom 1000, a height of 800 and y limits 0 to 100, sy is 8 and a value of
            // 25 lands at 1000 - 200 = 800.
            line.emplace_back(plotPixel(plot.left, (static_cast<double>(point.x) - m_xMin) * sx),
                plotPixel(plot.bottom, -std::trunc((static_cast<double>(point.y) - m_yMin) * sy)));
        }
        // A line needs two points; a series with a single visible point leaves no mark.
        if (line.size() < 2)
            continue;
        dc.SetPen(wxPen(toWxColour(series.colour), 4));
        dc.DrawLines(static_cast<int>(line.size()), line.data());
    }
    dc.DestroyClippingRegion();
}

void CLinePlot::print()
{
    wxPrintData data;
    data.SetOrientation(wxLANDSCAPE);
    wxPrintDialogData dialogData(data);
    dialogData.EnableSelection(false);
    dialogData.EnablePageNumbers(false);
    dialogData.EnablePrintToFile(false);
    wxPrinter printer(&dialogData);
    LinePlotPrintout printout(*this, wxString::FromUTF8(m_plotName));
    // Print also returns false when the user cancels the dialog, so the last error decides whether
    // there is a failure to report.
    if (!printer.Print(this, &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        reportPrintFailure();
}

} // namespace GUILib
