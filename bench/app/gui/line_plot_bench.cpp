// The line plot drawing 1,000 points into a shown window (run under a virtual X server:
// xvfb-run -a), the series mapped afresh for every paint as after a change of limits:
//   BM_LinePlotRedraw/0  one line of 1,000 points
//   BM_LinePlotRedraw/1  the gauge editor's two series: the line and a dot at each point
// Target: a redraw under 16 ms (one frame at 60 Hz).

#include <benchmark/benchmark.h>

#include "app/gui/drawing/MemDC.h"
#include "app/gui/plot/CLinePlot.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cmath>
#include <vector>

namespace {

constexpr int Points = 1000;

struct LinePlotRig {
    LinePlotRig()
    {
        static char name[] = "line_plot_bench";
        static char* argv[] = { name, nullptr };
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!ok)
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "line_plot_bench", wxPoint(0, 0));
        frame->SetClientSize(900, 560);
        plot = new GUILib::CLinePlot(frame, 422, wxPoint(0, 0), frame->GetClientSize());
        frame->Show();
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(300);
        loop.Run();
    }

    void fill(bool withDots)
    {
        plot->clear();
        std::vector<GUILib::t_FLOATPOINT> curve;
        for (int i = 0; i < Points; ++i)
            curve.push_back({ static_cast<float>(i), 2.5f + 2.0f * std::sin(static_cast<float>(i) / 60.0f) });
        plot->setXMin(0);
        plot->setXMax(Points - 1);
        plot->setYMin(0);
        plot->setYMax(5);
        plot->add("Custom Gauge", 0x008CFF, GUILib::PlotLine, curve);
        if (withDots)
            plot->add("Custom Gauge Points", 0, GUILib::PlotPoints, curve);
    }

    // One paint as the window gets it: off-screen, then copied to the window.
    void redraw()
    {
        plot->refresh(); // every series is mapped again
        wxClientDC target(plot);
        const wxSize client = plot->GetClientSize();
        const wxRect area(wxPoint(0, 0), client);
        MemDC offScreen(target, &area);
        plot->render(offScreen.dc(), client);
    }

    bool ok = false;
    wxFrame* frame = nullptr;
    GUILib::CLinePlot* plot = nullptr;
};

LinePlotRig& rig()
{
    static LinePlotRig instance;
    return instance;
}

void BM_LinePlotRedraw(benchmark::State& state)
{
    LinePlotRig& bench = rig();
    if (!bench.ok) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    bench.fill(state.range(0) == 1);
    bench.redraw(); // fonts and caches
    for (auto _ : state)
        bench.redraw();
    state.counters["points"] = Points;
}

} // namespace

BENCHMARK(BM_LinePlotRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
