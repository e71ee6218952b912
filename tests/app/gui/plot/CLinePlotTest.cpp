/*
 * Drives a line plot with synthetic mouse events and off-screen drawing, then checks its series,
 * limits, selection and pixels. The fixture puts a fresh plot into a host window for each test and
 * records the integer code of every plot event that reaches the host. Layout is part of drawing,
 * so a test has to paint before it clicks a cell, button or key row, or turns data into pixels.
 * Several tests also save a screenshot, and two count or sample colours in the drawn image.
 */
#include "app/gui/plot/CLinePlot.h"
#include "app/gui/support/GuiTestSupport.h"
#include "app/gui/support/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cmath>
#include <stdexcept>

namespace c_line_plot_test_cases {

namespace {

using namespace GUILib;
using Points = std::vector<t_FLOATPOINT>;

constexpr std::uint32_t kOrange = 0x008CFF; // RGB(255, 140, 0) as 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;

// A plot on a panel that records what the plot tells it.
class LinePlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = GuiTest::makeFrame(640, 400);
        // The parent window owns the plot and destroys it along with itself, so nothing here
        // deletes it.
        m_plot = new CLinePlot(m_host, 422, wxPoint(0, 0), wxSize(640, 400));
        // Command events travel from a window up to its parents, so binding on the host catches
        // what the plot sends.
        m_host->Bind(EVT_LINE_PLOT, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), 422);
            m_told.push_back(event.GetInt());
        });
        GuiTest::pumpFor(20);
    }
    void TearDown() override
    {
        m_host->Destroy();
        GuiTest::pumpFor(20);
    }

    // Lays the plot out and draws it, as a paint does.
    void paint()
    {
        // Drawing into a throwaway bitmap brings the layout up to date at once, without waiting
        // for the system to send a paint event.
        const wxSize client = m_plot->GetClientSize();
        wxBitmap bitmap(client);
        wxMemoryDC dc(bitmap);
        m_plot->render(dc, client);
    }
    void mouse(wxEventType type, wxPoint at, bool leftDown = false)
    {
        // The event goes straight to the plot's handler, so the real pointer plays no part.
        // leftDown is the button state the event reports, which is what makes a move count as a
        // drag.
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = leftDown;
        event.SetEventObject(m_plot);
        m_plot->GetEventHandler()->ProcessEvent(event);
    }
    void click(wxPoint at)
    {
        // The move comes first, as with a real pointer. Inside the plot area it sends a cursor
        // event of its own, so a click there can record 1126 before anything else.
        mouse(wxEVT_MOTION, at);
        mouse(wxEVT_LEFT_DOWN, at, true);
        mouse(wxEVT_LEFT_UP, at);
    }
    void drag(wxPoint from, wxPoint to)
    {
        mouse(wxEVT_MOTION, from);
        mouse(wxEVT_LEFT_DOWN, from, true);
        // A move halfway gives the plot a drag in progress before the end point, and the release
        // then reports the button as up.
        mouse(wxEVT_MOTION, (from + to) / 2, true);
        mouse(wxEVT_MOTION, to, true);
        mouse(wxEVT_LEFT_UP, to);
    }
    static wxPoint centreOf(const PlotRect& area) { return wxPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2); }
    // The pixel of a data point in the plot area of the last paint.
    wxPoint pixelOf(float x, float y) const
    {
        // Uses the current limits and the last layout, so the same data point gives another pixel
        // after a zoom. Pixel rows grow downwards, hence y is taken off the bottom edge. With
        // limits 0 to 10 and a width of 500, x 2 lies 100 pixels right of the left edge. Minimum
        // and maximum must differ, or this divides by zero.
        const PlotRect& plot = m_plot->plotArea();
        return wxPoint(plot.left + static_cast<int>((x - m_plot->getXMin()) * plot.width() / (m_plot->getXMax() - m_plot->getXMin())),
            plot.bottom - static_cast<int>((y - m_plot->getYMin()) * plot.height() / (m_plot->getYMax() - m_plot->getYMin())));
    }
    // A gauge curve as the gauge editor shows it: output along x, volts up.
    void addCurve()
    {
        const Points curve { { 0, 0.5f }, { 1.5f, 1.2f }, { 3, 2.1f }, { 4.5f, 2.9f }, { 6, 3.6f }, { 7.5f, 4.1f },
            { 10, 4.5f } };
        // Zooming needs live mode off; a test that wants live mode has to turn it on after this
        // call.
        m_plot->setIsLive(false);
        m_plot->setXIntervals(10);
        m_plot->setYIntervals(10);
        m_plot->setXCaption("Output (bar)");
        m_plot->setYCaption("Input (Volts)");
        m_plot->setXMin(0);
        m_plot->setXMax(10);
        m_plot->setYMin(0.5f);
        m_plot->setYMax(4.5f);
        // Both series hold the same points. By name order the line is series 0 and the dots are
        // series 1, which later index-based calls rely on.
        m_plot->add("Custom Gauge", kOrange, PlotLine, curve);
        m_plot->add("Custom Gauge Points", 0, PlotPoints, curve);
        m_plot->refresh();
        // Setting the limits has already sent events; dropping them lets a test count only its
        // own.
        m_told.clear();
    }

    wxWindow* m_host = nullptr;
    CLinePlot* m_plot = nullptr;
    // Codes in order of arrival. In the tests below 1124 goes with the selection, 1125 with the
    // limits and 1126 with the cursor.
    std::vector<int> m_told;
};

TEST_F(LinePlotTest, SeriesAreKeptByNameAndExtendedUnderTheirName)
{
    EXPECT_EQ(m_plot->selected(), -1);
    EXPECT_EQ(m_plot->add("b", kBlue, PlotLine, Points { { 1, 2 } }), 0);
    m_plot->add("a", kOrange, PlotPoints, Points { { 0, 1 } });
    ASSERT_EQ(m_plot->count(), 2u);
    // "a" was added second but takes index 0 and pushes "b" to 1, so an index does not stay valid
    // when a new name is added.
    EXPECT_EQ(m_plot->getName(0), "a");
    EXPECT_EQ(m_plot->getName(1), "b");
    // The same name again: points appended, colour and style kept.
    m_plot->add("b", kOrange, PlotPoints, Points { { 3, 4 }, { 5, -6 } });
    EXPECT_EQ(m_plot->size("b"), 3u);
    EXPECT_EQ(m_plot->getColor(1), kBlue);
    EXPECT_EQ(m_plot->series(1)->style, PlotLine);
    EXPECT_EQ(m_plot->series(1)->yMin, -6);
    EXPECT_EQ(m_plot->series(1)->xMax, 5);
    // The y values are now 2, 4 and -6, so the mean covers the old point as well as the appended
    // ones.
    EXPECT_FLOAT_EQ(m_plot->series(1)->mean, 0);
    EXPECT_EQ(m_plot->getYMin(), -6); // a lower minimum moves the plot's
    EXPECT_EQ(m_plot->getXMax(), 100); // a lower maximum does not
    EXPECT_EQ(m_plot->size("c"), 0u);
    EXPECT_EQ(m_plot->getPointCount(7), 0u);
    // Extending an existing series with no points throws, while a new series may start out empty.
    EXPECT_THROW(m_plot->add("b", kBlue, PlotLine, Points {}), std::out_of_range);
    m_plot->add("c", kBlue, PlotLine, Points {});
    EXPECT_EQ(m_plot->size("c"), 0u);

    m_plot->removeData("b", 1, 1);
    EXPECT_EQ(m_plot->size("b"), 2u);
    // A range that runs past the end is not cut to fit; the point at index 1 stays too.
    m_plot->removeData("b", 1, 5); // beyond the points: nothing
    EXPECT_EQ(m_plot->size("b"), 2u);
    EXPECT_TRUE(m_plot->setName(2, "renamed"));
    EXPECT_FALSE(m_plot->setName(3, "x"));
    EXPECT_TRUE(m_plot->setColor(0, kBlue));
    EXPECT_EQ(m_plot->getColor(0), kBlue);
}

TEST_F(LinePlotTest, AnAppendBlockJoinsOnlyFromTheXMaximumOn)
{
    m_plot->add("live", kBlue, PlotAppend, Points { { 0, 1 }, { 10, 2 } });
    // This block starts at 9, before the stored maximum of 10, and is dropped whole, its point at
    // 20 included. The next one starts at exactly 10 and joins, which makes 4 points.
    m_plot->add("live", kBlue, PlotAppend, Points { { 9, 5 }, { 20, 6 } });
    EXPECT_EQ(m_plot->size("live"), 2u);
    m_plot->add("live", kBlue, PlotAppend, Points { { 10, 5 }, { 20, 6 } });
    EXPECT_EQ(m_plot->size("live"), 4u);
    EXPECT_EQ(m_plot->series(0)->xMin, 0);
    EXPECT_EQ(m_plot->series(0)->xMax, 20);
}

TEST_F(LinePlotTest, TheYStepTableRaisesTheMaximumUntilTheUserSteps)
{
    const float steps[] = { 10, 20, 50 };
    m_plot->setYAxisSteps(steps, 3);
    EXPECT_EQ(m_plot->getYMax(), 10);
    // 15 does not fit under 10, so the maximum goes to the next step that holds it, 20 at index 1.
    m_plot->add("a", kBlue, PlotLine, Points { { 0, 15 } });
    EXPECT_EQ(m_plot->getYMax(), 20);
    EXPECT_EQ(m_plot->yStepIndex(), 1);
    // 60 is above the largest step, 50, and the maximum then stays where it is instead of going to
    // 50.
    m_plot->add("b", kBlue, PlotLine, Points { { 0, 60 } });
    EXPECT_EQ(m_plot->getYMax(), 20); // no larger step
    m_plot->clear();
    EXPECT_EQ(m_plot->getYMax(), 10);
    EXPECT_EQ(m_plot->yStepIndex(), 0);

    // The step buttons: manual from the first press on.
    paint();
    click(centreOf(m_plot->stepUpButton()));
    EXPECT_TRUE(m_plot->manualYSteps());
    EXPECT_EQ(m_plot->getYMax(), 20);
    click(centreOf(m_plot->stepUpButton()));
    // The second press reached 50, the last step, so this third one changes nothing.
    click(centreOf(m_plot->stepUpButton()));
    EXPECT_EQ(m_plot->getYMax(), 50);
    click(centreOf(m_plot->stepDownButton()));
    EXPECT_EQ(m_plot->getYMax(), 20);
    // Automatic stepping would go to 50 for this 30, but after a manual press the user's choice of
    // 20 stands.
    m_plot->add("c", kBlue, PlotLine, Points { { 0, 30 } });
    EXPECT_EQ(m_plot->getYMax(), 20);
    EXPECT_TRUE(m_told.empty()); // steps tell nothing
}

TEST_F(LinePlotTest, LimitSettersTellTheParentOnlyOfAChange)
{
    // The minimum of a new plot is already 0, so this is no change.
    m_plot->setXMin(0);
    EXPECT_TRUE(m_told.empty());
    m_plot->setXMin(5);
    m_plot->setYMax(std::nanf(""));
    m_plot->setYMax(std::nanf("")); // a NaN is never equal
    // One event comes from the 5 and one from each NaN, the repeated one included.
    EXPECT_EQ(m_told, (std::vector<int> { 1125, 1125, 1125 }));
}

TEST_F(LinePlotTest, RemovingSeriesMovesTheSelectionDown)
{
    m_plot->add("a", kBlue, PlotLine, Points { { 0, 1 } });
    // With one series the only valid index is 0; an index on either side is refused with false,
    // without an exception.
    EXPECT_FALSE(m_plot->remove(1));
    EXPECT_FALSE(m_plot->remove(-1));
    EXPECT_TRUE(m_plot->remove(0));
    EXPECT_EQ(m_plot->count(), 0u);
    // With no series left the selection reads 0; clear() then puts it at -1 and restores the x
    // limits of 0 and 100.
    EXPECT_EQ(m_plot->selected(), 0);
    EXPECT_EQ(m_told, (std::vector<int> { 1124 }));
    m_plot->clear();
    EXPECT_EQ(m_plot->selected(), -1);
    EXPECT_EQ(m_plot->getXMin(), 0);
    EXPECT_EQ(m_plot->getXMax(), 100);
    EXPECT_FALSE(m_plot->setSelected(0));
}

TEST_F(LinePlotTest, TheKeyTakesRoomRightOfThePlotAndSelectsByClick)
{
    paint();
    const int bare = m_plot->plotArea().right;
    m_plot->add("a", kBlue, PlotLine, Points { { 0, 1 }, { 50, 2 } });
    paint();
    // The key is 6 pixels wide per character plus 10, so the one-letter name takes 40 pixels.
    EXPECT_EQ(bare - m_plot->plotArea().right, 5 * 6 + 10); // names shorter than 5 count as 5
    m_plot->add("Custom Gauge Points", 0, PlotPoints, Points { { 0, 1 } });
    paint();
    // The longest name sets the width for all rows: 19 characters take 124 pixels.
    EXPECT_EQ(bare - m_plot->plotArea().right, 19 * 6 + 10);

    // Clicking the selected row tells nothing; another row becomes the selection.
    click(centreOf(m_plot->series(0)->keyItem));
    EXPECT_TRUE(m_told.empty());
    click(centreOf(m_plot->series(1)->keyItem));
    EXPECT_EQ(m_plot->selected(), 1);
    EXPECT_EQ(m_told, (std::vector<int> { 1124 }));
    m_plot->setDisplayKey(false);
    paint();
    EXPECT_EQ(m_plot->plotArea().right, bare);
}

TEST_F(LinePlotTest, ANewPlotShowsAnEmptyFrameOfTheDefaultLimits)
{
    paint();
    const PlotRect& plot = m_plot->plotArea();
    EXPECT_GT(plot.width(), 400);
    EXPECT_GT(plot.height(), 250);
    EXPECT_EQ(m_plot->getXIntervals(), 21);
    EXPECT_EQ(m_plot->getYIntervals(), 10);
    EXPECT_EQ(m_plot->getYMax(), 0);
    // The limit cells are tied to the plot's edges: the x maximum ends 2 pixels right of the right
    // edge, the y maximum 2 pixels below the top edge.
    EXPECT_EQ(m_plot->xMaxCell().right, plot.right + 2);
    EXPECT_EQ(m_plot->yMaxCell().bottom, plot.top + 2);
    EXPECT_EQ(m_plot->readOutLeft(), "");
    GuiTest::saveScreenshot(*m_plot, "line_plot_empty");
}

TEST_F(LinePlotTest, DraggingZoomsWithinTheLimitsAndARightClickUnzooms)
{
    addCurve();
    paint();
    const wxPoint from = pixelOf(2, 3.5f);
    const wxPoint to = pixelOf(6, 1.5f);
    mouse(wxEVT_MOTION, from);
    EXPECT_EQ(m_told, (std::vector<int> { 1126 })); // the cursor follows the mouse in the plot
    // The points lie at x 0, 1.5 and 3, so a mouse at x 2 picks index 2.
    EXPECT_EQ(m_plot->cursorIndex(), 2); // the first point at or right of the mouse
    m_told.clear();
    // Kept as a copy, because the expected limits must be worked out from the layout the drag was
    // made on.
    const PlotRect plot = m_plot->plotArea();
    drag(from, to);
    EXPECT_TRUE(m_plot->isZoomed());
    // All four limits change, yet the parent hears of it once.
    EXPECT_EQ(std::count(m_told.begin(), m_told.end(), 1125), 1);
    // A pixel spans (range + 1) / size: the rectangle from x 2 to 6 and y 1.5 to 3.5 gives
    // somewhat more.
    const float kx = 11.0f / static_cast<float>(plot.width());
    const float ky = 5.0f / static_cast<float>(plot.height());
    // On a plot 550 pixels wide, 11 / 550 makes 0.02 per pixel; x 2 sits 110 pixels in and becomes
    // a minimum of 2.2.
    EXPECT_FLOAT_EQ(m_plot->getXMin(), static_cast<float>(from.x - plot.left) * kx);
    EXPECT_FLOAT_EQ(m_plot->getXMax(), static_cast<float>(to.x - plot.left) * kx);
    EXPECT_FLOAT_EQ(m_plot->getYMin(), 0.5f + static_cast<float>(plot.bottom - to.y) * ky);
    // The drag started at the higher value, so its start gives the y maximum and its end the
    // minimum.
    EXPECT_FLOAT_EQ(m_plot->getYMax(), 0.5f + static_cast<float>(plot.bottom - from.y) * ky);
    const float zoomedXMin = m_plot->getXMin();
    const float zoomedXMax = m_plot->getXMax();
    mouse(wxEVT_MOTION, pixelOf(4.5f, 2));
    paint();
    EXPECT_NE(m_plot->readOutLeft().find("Right Click to UNZOOM"), std::string::npos) << m_plot->readOutLeft();
    // The figures cover the whole series, not just the zoomed part: the seven y values add up to
    // 18.9, and 18.9 / 7 is 2.7.
    EXPECT_EQ(m_plot->readOutRight(), "Custom Gauge - Mean: 2.700    Min: 0.500    Max: 4.500");
    GuiTest::saveScreenshot(*m_plot, "line_plot_zoomed");

    // A drag beyond the plot (not onto a label or button) never widens the limits.
    drag(pixelOf(1, 4), wxPoint(m_plot->plotArea().right + 5, m_plot->plotArea().bottom + 5));
    EXPECT_GE(m_plot->getXMin(), zoomedXMin);
    EXPECT_LE(m_plot->getXMax(), zoomedXMax);

    m_told.clear();
    mouse(wxEVT_RIGHT_DOWN, pixelOf(3, 2));
    EXPECT_FALSE(m_plot->isZoomed());
    // One right click restores all four limits and again sends a single event.
    EXPECT_EQ(m_told, (std::vector<int> { 1125 }));
    EXPECT_EQ(m_plot->getXMin(), 0);
    EXPECT_EQ(m_plot->getXMax(), 10);
    EXPECT_EQ(m_plot->getYMin(), 0.5f);
    EXPECT_EQ(m_plot->getYMax(), 4.5f);
}

TEST_F(LinePlotTest, LiveModeDoesNotZoom)
{
    addCurve();
    m_plot->setIsLive(true);
    paint();
    // This is the same drag that zooms in the test above; only live mode differs.
    drag(pixelOf(2, 3.5f), pixelOf(6, 1.5f));
    EXPECT_FALSE(m_plot->isZoomed());
    EXPECT_EQ(m_plot->getXMax(), 10);
    EXPECT_EQ(std::count(m_told.begin(), m_told.end(), 1125), 0);
    mouse(wxEVT_MOTION, pixelOf(3, 2));
    paint();
    EXPECT_EQ(m_plot->readOutLeft().find("ZOOM"), std::string::npos);
}

TEST_F(LinePlotTest, ALimitIsEditedInPlaceAndTakenOnTheNextClick)
{
    addCurve();
    paint();
    click(centreOf(m_plot->xMaxCell()));
    wxTextCtrl* editor = m_plot->limitEditor();
    ASSERT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetValue(), "10.0");
    const wxRect placed = editor->GetRect();
    EXPECT_TRUE(m_plot->xMaxCell().contains(wxPoint(placed.x + placed.width / 2, placed.y + placed.height / 2)));
    // Typing alone changes no limit; the text is taken when the next click closes the editor.
    editor->SetValue("25");
    click(pixelOf(5, 2));
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(m_plot->getXMax(), 25);
    // The click's move over the plot sends 1126 first, then taking the edit sends 1125.
    EXPECT_EQ(m_told, (std::vector<int> { 1126, 1125 }));

    // The visible window moved along the x axis: minimum edited too.
    click(centreOf(m_plot->xMinCell()));
    EXPECT_EQ(editor->GetValue(), "0.0");
    editor->SetValue("5");
    m_plot->commitLimitEdit();
    // The first commit hid the editor, so this second one must leave its text alone and the
    // minimum stays 5.
    editor->SetValue("ignored while hidden");
    m_plot->commitLimitEdit();
    EXPECT_EQ(m_plot->getXMin(), 5);
    click(centreOf(m_plot->yMinCell()));
    editor->SetValue("no number");
    m_plot->commitLimitEdit();
    // Text that is no number counts as 0, so the minimum moves from 0.5 to 0.
    EXPECT_EQ(m_plot->getYMin(), 0);
    mouse(wxEVT_MOTION, pixelOf(7.5f, 4));
    GuiTest::saveScreenshot(*m_plot, "line_plot_panned");
}

TEST_F(LinePlotTest, ReturnInTheEditorIsConsumed)
{
    addCurve();
    paint();
    click(centreOf(m_plot->yMaxCell()));
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(m_plot->limitEditor());
    m_plot->limitEditor()->GetEventHandler()->ProcessEvent(key);
    EXPECT_FALSE(key.GetSkipped());
    // Return does not close the editor, which stays open for a click elsewhere or a call to
    // commitLimitEdit().
    EXPECT_TRUE(m_plot->limitEditor()->IsShown());
}

TEST_F(LinePlotTest, TheGaugeCurveWithItsPointsIsDrawn)
{
    addCurve();
    m_plot->setIsLive(true);
    m_plot->setDisplayKey(false);
    m_plot->refresh();
    GuiTest::pumpFor(50);
    const std::string path = GuiTest::saveScreenshot(*m_plot, "line_plot_gauge_curve");
    ASSERT_FALSE(path.empty());
    wxImage image(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    const wxRect plot = m_plot->plotArea().toWx();
    EXPECT_GT(GuiTest::countNear(image, plot, 255, 140, 0, 40), 200); // the orange line
    const wxPoint dot = pixelOf(4.5f, 2.9f);
    // The orange line passes through this point too, so black here shows that the dots are drawn
    // on top of it.
    EXPECT_TRUE(GuiTest::near(
        wxColour(image.GetRed(dot.x, dot.y), image.GetGreen(dot.x, dot.y), image.GetBlue(dot.x, dot.y)), 0, 0, 0, 60));
}

TEST_F(LinePlotTest, ThePrintedPageShowsTheZoomedRangeWithoutTheReadOut)
{
    addCurve();
    m_plot->remove(1); // the dots: on paper every series is a line, and they would hide the curve
    paint();
    drag(pixelOf(1, 4.4f), pixelOf(7, 0.6f));
    ASSERT_TRUE(m_plot->isZoomed());
    wxBitmap page(1100, 850);
    {
        // The inner block ends the DC's life before the bitmap is converted, since a bitmap should
        // not be used elsewhere while a DC still has it selected.
        wxMemoryDC dc(page);
        m_plot->renderPage(dc, wxSize(1100, 850));
    }
    const wxImage printed = page.ConvertToImage();
    GuiTest::saveScreenshot(printed, "line_plot_printed_page");
    // Thick orange lines inside, no read-out text in the series colour above the plot.
    EXPECT_GT(GuiTest::countNear(printed, wxRect(0, 0, 1100, 850), 255, 140, 0, 30), 1000);
    EXPECT_EQ(GuiTest::countNear(printed, wxRect(0, 0, 1100, 40), 255, 140, 0, 30), 0);
}

} // namespace

} // namespace c_line_plot_test_cases
