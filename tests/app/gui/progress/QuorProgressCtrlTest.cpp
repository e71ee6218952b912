/*
 * Checks the percentage arithmetic on its own and then a wx progress bar that worker threads
 * report to. A report made on a worker only queues an event; the bar's value changes when the GUI
 * thread pumps its events. The fixture tests therefore join the worker first and pump afterwards,
 * which separates the moment of reporting from the moment of applying and makes the order of the
 * checks predictable.
 */
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/thread.h>

#include <cmath>
#include <limits>
#include <thread>

namespace quor_progress_ctrl_test_cases {

namespace {

struct PercentCase {
    std::uint64_t done;
    std::uint64_t total;
    double percent;
};

TEST(ProgressPercent, FollowsDoneOfTotalAndStopsAtAHundred)
{
    // Within the range the percentage is done / (total - 1): 2 of 5 gives 2 / 4 = 50, 1 of 11
    // gives 1 / 10 = 10. The last row uses the largest 64-bit value, where adding one would wrap
    // to 0.
    const PercentCase cases[] = {
        { 0, 1, 100 }, // a job of one step is done from the start
        { 7, 0, 100 }, // no total known
        { 2, 5, 50 }, // done counts 0 .. total-1
        { 4, 5, 100 },
        { 5, 5, 100 }, // done = total
        { 90, 5, 100 }, // beyond the total
        { 0, 11, 0 },
        { 1, 11, 10 },
        { ~0ull, ~0ull, 100 },
    };
    for (const PercentCase& c : cases)
        EXPECT_DOUBLE_EQ(progressPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(ProgressPercent, ClampKeepsPercentagesWithinTheBar)
{
    EXPECT_DOUBLE_EQ(clampPercent(-5), 0);
    EXPECT_DOUBLE_EQ(clampPercent(250), 100);
    EXPECT_DOUBLE_EQ(clampPercent(42.5), 42.5);
    // NaN compares false with both bounds, so plain comparisons could let it through; it has to
    // come out as 0.
    EXPECT_DOUBLE_EQ(clampPercent(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(clampPercent(std::numeric_limits<double>::infinity()), 100);
}

class QuorProgressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = GuiTest::makeTestFrame(wxSize(320, 80));
        m_bar = new QuorProgressCtrl(m_frame, wxID_ANY, wxPoint(10, 10), wxSize(300, 24));
        GuiTest::pumpEvents();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        GuiTest::pumpEvents();
    }

    wxWindow* m_frame = nullptr;
    QuorProgressCtrl* m_bar = nullptr;
};

TEST_F(QuorProgressCtrlTest, ProgressFromAWorkerReachesTheBarOnTheGuiThread)
{
    bool appliedOnGuiThread = false;
    int notices = 0;
    m_bar->Bind(EVT_NOTIFY_QUOR_PROGRESS_CTRL, [&](wxThreadEvent& event) {
        appliedOnGuiThread = wxThread::IsMain();
        ++notices;
        // Without Skip the notice would end here and not reach the handlers bound before this one.
        event.Skip();
    });
    IQuorProgressCtrl* reporter = m_bar;
    std::thread worker([reporter] { reporter->setProgress(2, 5); });
    worker.join();
    EXPECT_EQ(m_bar->GetValue(), 0) << "the bar changes only when the GUI thread runs";

    ASSERT_TRUE(GuiTest::pumpUntil([&] { return notices == 1; }));
    EXPECT_TRUE(appliedOnGuiThread);
    EXPECT_EQ(m_bar->GetValue(), 50);
    GuiTest::saveScreenshot(GuiTest::captureWindow(m_frame), "quor_progress_ctrl_50");
}

TEST_F(QuorProgressCtrlTest, StepsAndOutOfRangeValuesStayWithinTheBar)
{
    struct Report {
        std::function<void(IQuorProgressCtrl&)> call;
        int shown;
    };
    // The rows run in order on one bar: step continues from 0 of 11 to 1 of 11, hence 10. The
    // fraction of 33.9 is cut off, not rounded.
    const Report reports[] = {
        { [](IQuorProgressCtrl& bar) { bar.setProgress(0, 11); }, 0 },
        { [](IQuorProgressCtrl& bar) { bar.step(); }, 10 },
        { [](IQuorProgressCtrl& bar) { bar.setProgress(12, 11); }, 100 },
        { [](IQuorProgressCtrl& bar) { bar.setPercent(-20); }, 0 },
        { [](IQuorProgressCtrl& bar) { bar.setPercent(180); }, 100 },
        { [](IQuorProgressCtrl& bar) { bar.setPercent(33.9); }, 33 },
    };
    for (const Report& report : reports) {
        std::thread worker([&] { report.call(*m_bar); });
        worker.join();
        GuiTest::pumpEvents();
        EXPECT_EQ(m_bar->GetValue(), report.shown);
    }
}

TEST_F(QuorProgressCtrlTest, NoticesQueuedToADestroyedBarAreDroppedWithIt)
{
    GuiTest::pumpEvents();
    std::thread worker([bar = m_bar] {
        for (int i = 0; i < 100; ++i)
            bar->setProgress(i, 100);
    });
    worker.join();
    EXPECT_TRUE(wxTheApp->HasPendingEvents());

    // A plain delete takes effect at once and detaches the bar from the frame, which TearDown
    // still destroys.
    delete m_bar; // before the GUI thread ran: every notice is still queued
    EXPECT_FALSE(wxTheApp->HasPendingEvents()) << "the queued notices went with the bar";
    GuiTest::pumpEvents(); // and nothing is delivered (the sanitizer build checks for leaks)
}

} // namespace

} // namespace quor_progress_ctrl_test_cases
