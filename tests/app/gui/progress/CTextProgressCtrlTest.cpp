/*
 * Checks a progress bar that draws its own text, first through its numbers and then through its
 * pixels. Tests set range, position, colours or marquee mode on a bar in a real frame, then read
 * back getters, barText or an image that render has drawn into a memory bitmap. Marquee tests
 * either let the real timer run while events are pumped, or give it a very long interval and call
 * marqueeTick by hand, so that single moves can be checked.
 */
#include "app/gui/progress/CTextProgressCtrl.h"
#include "app/gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace c_text_progress_ctrl_test_cases {

namespace {

using GUILib::CTextProgressCtrl;

class CTextProgressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = GuiTest::makeTestFrame(wxSize(320, 120));
        m_bar = makeBar();
    }
    void TearDown() override
    {
        // wx defers the deletion of a top-level window until events are handled, hence the pump.
        // The bars are children of the frame and go with it.
        m_frame->Destroy();
        GuiTest::pumpEvents();
    }
    CTextProgressCtrl* makeBar(int y = 10)
    {
        return new CTextProgressCtrl(m_frame, wxID_ANY, wxPoint(10, y), wxSize(200, 24));
    }

    wxWindow* m_frame = nullptr;
    CTextProgressCtrl* m_bar = nullptr;
};

TEST_F(CTextProgressCtrlTest, StepWrapsRoundPastEitherEnd)
{
    struct StepCase {
        int position;
        int step;
        int after;
    };
    // The part beyond an end carries over to the other: 95 + 10 = 105 is 5 past 100 and gives 5,
    // and 0 - 10 gives 90. Landing exactly on the maximum is no wrap, so 90 + 10 stays at 100.
    // stepIt answers the position from before the step.
    const StepCase cases[] = { { 95, 10, 5 }, { 0, -10, 90 }, { 40, 10, 50 }, { 90, 10, 100 } };
    for (const StepCase& c : cases) {
        m_bar->setPos(c.position);
        m_bar->setStep(c.step);
        EXPECT_EQ(m_bar->stepIt(), c.position);
        EXPECT_EQ(m_bar->getPos(), c.after) << c.position << " + " << c.step;
    }
}

TEST_F(CTextProgressCtrlTest, RangeIsPackedAsTheStandardBarPacksIt)
{
    // The low 16 bits carry the lower bound and the high 16 bits the upper, so this sets 0 to 200.
    // The answer is the replaced range, packed alike: here 0 to 100.
    EXPECT_EQ(m_bar->setRange(200u << 16), 100u << 16);
    GUILib::PBRange range;
    EXPECT_EQ(m_bar->getRange(true, &range), 0);
    EXPECT_EQ(m_bar->getRange(false), 200);
    EXPECT_EQ(range.low, 0);
    EXPECT_EQ(range.high, 200);
    EXPECT_EQ(m_bar->setRange32(50, 150), 200u << 16);
}

TEST_F(CTextProgressCtrlTest, PositionIsHeldToTheRangeAndShownAsPercentOfIt)
{
    // The percentage counts from the minimum, not from zero: position 100 gives (100 - 50) / (150
    // - 50) = 50%, and 75 gives 25%.
    m_bar->setRange32(50, 150);
    EXPECT_EQ(m_bar->setPos(100), 0);
    EXPECT_EQ(m_bar->barText(), "50%");
    m_bar->setPos(400);
    EXPECT_EQ(m_bar->getPos(), 150);
    m_bar->setPos(-3);
    EXPECT_EQ(m_bar->getPos(), 50);
    m_bar->deltaPos(25);
    EXPECT_EQ(m_bar->getPos(), 75);
    m_bar->SetLabel("Writing ");
    EXPECT_EQ(m_bar->barText(), "Writing 25%");
    m_bar->setShowPercentage(0);
    EXPECT_EQ(m_bar->barText(), "Writing ");
}

TEST_F(CTextProgressCtrlTest, ColourSettersAnswerTheStoredValueAndGettersTheColourInUse)
{
    const std::uint32_t highlight = GUILib::fromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // With no colour set, the getter resolves the default to the system highlight colour, while
    // the setter's answer still shows the stored kDefaultColour.
    EXPECT_EQ(m_bar->getBarColour(), highlight);
    EXPECT_EQ(m_bar->setBarColour(0x0000FF), CTextProgressCtrl::kDefaultColour);
    EXPECT_EQ(m_bar->setBarColour(0x00FF00), 0x0000FFu);
    EXPECT_EQ(m_bar->getBarColour(), 0x00FF00u);
    EXPECT_EQ(m_bar->setTextBackColour(0x123456), CTextProgressCtrl::kDefaultColour);
    EXPECT_EQ(m_bar->getTextBackColour(), 0x123456u);
}

TEST_F(CTextProgressCtrlTest, MarqueeRunsBetweenMinimumAndItsBoundWithoutThePercentage)
{
    EXPECT_TRUE(m_bar->setMarquee(true, 30));
    EXPECT_EQ(m_bar->barText(), "");
    // The bound is the maximum of 100 plus the block's length of 20, so the block can slide fully
    // out before it turns. Leaving marquee mode brings the limit back to 100.
    EXPECT_EQ(m_bar->marqueeBound(), 120);
    m_bar->setPos(500);
    EXPECT_EQ(m_bar->getPos(), 120);
    m_bar->setPos(0);
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return m_bar->getPos() >= 3; }, std::chrono::seconds(3)))
        << "the marquee timer moves the block";
    m_bar->setMarquee(false, 0);
    const int stopped = m_bar->getPos();
    wxMilliSleep(100);
    GuiTest::pumpEvents();
    EXPECT_EQ(m_bar->getPos(), stopped);
    m_bar->setPos(500);
    EXPECT_EQ(m_bar->getPos(), 100);
}

TEST_F(CTextProgressCtrlTest, EachMarqueeTurnsOnItsOwn)
{
    CTextProgressCtrl* other = makeBar(50);
    // The interval is far longer than the test takes, so only the direct calls of marqueeTick move
    // the bars.
    m_bar->setMarquee(true, 100000);
    other->setMarquee(true, 100000);
    m_bar->setPos(120);
    other->setPos(10);
    m_bar->marqueeTick(); // at its bound: this bar turns back
    EXPECT_EQ(m_bar->getPos(), 119);
    // Were the direction shared between bars, the turn of the first would send this one back to 9.
    other->marqueeTick(); // the other keeps going forward
    EXPECT_EQ(other->getPos(), 11);
    m_bar->setPos(0);
    m_bar->marqueeTick();
    EXPECT_EQ(m_bar->getPos(), 1);
    other->marqueeTick();
    EXPECT_EQ(other->getPos(), 12);
}

TEST_F(CTextProgressCtrlTest, HalfwayFillsTheLeftHalfAndTheTextChangesColourOverTheBar)
{
    // Colours are packed with red in the lowest byte, so 0xFF0000 is blue; the image checks name
    // red, green, blue in that order.
    const std::uint32_t blue = 0xFF0000, grey = 0xC0C0C0, red = 0x0000FF, yellow = 0x00FFFF;
    m_bar->setBarColour(blue);
    m_bar->setBarBackColour(grey);
    m_bar->setTextColour(red);
    m_bar->setTextBackColour(yellow);
    m_bar->setPos(50);

    wxBitmap bitmap(200, 24);
    wxMemoryDC dc(bitmap);
    m_bar->render(dc, wxRect(0, 0, 200, 24));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    GuiTest::saveScreenshot(image, "text_progress_ctrl_50");

    // Inside the one-pixel edge the bar covers x 1..99, the rest x 100..198.
    EXPECT_TRUE(GuiTest::near(wxColour(image.GetRed(5, 12), image.GetGreen(5, 12), image.GetBlue(5, 12)), 0, 0, 255));
    EXPECT_TRUE(
        GuiTest::near(wxColour(image.GetRed(195, 12), image.GetGreen(195, 12), image.GetBlue(195, 12)), 192, 192, 192));
    // "50%" sits centred across the bar's edge: yellow over the bar, red over the rest.
    EXPECT_GT(GuiTest::countNear(image, wxRect(60, 1, 40, 22), 255, 255, 0, 40), 3);
    EXPECT_EQ(GuiTest::countNear(image, wxRect(100, 1, 40, 22), 255, 255, 0, 40), 0);
    EXPECT_GT(GuiTest::countNear(image, wxRect(100, 1, 40, 22), 255, 0, 0, 40), 3);
    EXPECT_EQ(GuiTest::countNear(image, wxRect(60, 1, 40, 22), 255, 0, 0, 40), 0);

    // The window paints the same through its off-screen image.
    m_bar->Refresh();
    GuiTest::saveScreenshot(GuiTest::captureWindow(m_frame), "text_progress_ctrl_window");
}

TEST_F(CTextProgressCtrlTest, VerticalBarsFillFromTheBottomAndMarqueeBlocksMove)
{
    auto* vertical = new CTextProgressCtrl(m_frame, wxID_ANY, wxPoint(240, 10), wxSize(24, 100), wxGA_VERTICAL);
    vertical->setBarColour(0xFF0000);
    vertical->setBarBackColour(0xC0C0C0);
    vertical->setPos(50);
    wxBitmap bitmap(24, 100);
    wxMemoryDC dc(bitmap);
    vertical->render(dc, wxRect(0, 0, 24, 100));
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    GuiTest::saveScreenshot(image, "text_progress_ctrl_vertical_50");
    // Inside the edge the bar covers y 50..98 and the rest y 1..49; the side columns hold no text.
    EXPECT_EQ(GuiTest::countNear(image, wxRect(1, 50, 2, 49), 0, 0, 255, 0), 2 * 49);
    EXPECT_EQ(GuiTest::countNear(image, wxRect(1, 1, 2, 49), 192, 192, 192, 0), 2 * 49);

    // A marquee block of 20 % whose leading edge is at 60 % runs from 40 % to 60 %.
    m_bar->setBarColour(0xFF0000);
    m_bar->setBarBackColour(0xC0C0C0);
    m_bar->setMarquee(true, 100000);
    // The width of 202 less two edge pixels leaves 200, so one percent is 2 pixels: 40% starts at
    // x 1 + 80 = 81 and 60% ends before 121.
    m_bar->setPos(60);
    wxBitmap marquee(202, 24);
    wxMemoryDC marqueeDc(marquee);
    m_bar->render(marqueeDc, wxRect(0, 0, 202, 24));
    marqueeDc.SelectObject(wxNullBitmap);
    image = marquee.ConvertToImage();
    GuiTest::saveScreenshot(image, "text_progress_ctrl_marquee");
    EXPECT_EQ(GuiTest::countNear(image, wxRect(81, 1, 40, 22), 0, 0, 255, 0), 40 * 22);
    EXPECT_EQ(GuiTest::countNear(image, wxRect(1, 1, 80, 22), 192, 192, 192, 0), 80 * 22);
    EXPECT_EQ(GuiTest::countNear(image, wxRect(121, 1, 80, 22), 192, 192, 192, 0), 80 * 22);
}

TEST_F(CTextProgressCtrlTest, EmptyRangeDrawsNothing)
{
    // Equal bounds leave no span to take a percentage of. The green fill exposes any drawing: even
    // edge and background must stay untouched.
    m_bar->setRange32(10, 10);
    wxBitmap bitmap(200, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    m_bar->render(dc, wxRect(0, 0, 200, 24));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(GuiTest::countNear(image, wxRect(0, 0, 200, 24), 0, 255, 0, 0), 200 * 24);
}

} // namespace

} // namespace c_text_progress_ctrl_test_cases
