/*
 * Checks where painting sent through the off-screen wrappers CMemDC and MemDC ends up, and which
 * colour ownerBackground finds for a context. A wrapper is built on a target context, drawn on,
 * and destroyed at the end of an inner scope; the target is looked at only after that. A clipped
 * bitmap shows which pixels were reached, a PostScript file shows what a printer received, and
 * windows with and without a colour of their own show the background.
 */
#include "app/gui/drawing/CMemDC.h"
#include "app/gui/drawing/MemDC.h"
#include "app/gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/cmndata.h>
#include <wx/dcclient.h>
#include <wx/dcps.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace off_screen_dc_test_cases {

namespace {

// A 60x40 target, white, with the part (10, 10, 20, 15) to be painted.
struct PartlyClippedTarget {
    PartlyClippedTarget()
        : bitmap(60, 40)
        , dc(bitmap)
    {
        // The whole bitmap is cleared before the clip is set; the other way round only the clip
        // box would turn white, and counting white pixels outside it would mean nothing.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetClippingRegion(clip);
    }
    // Ends the drawing: the bitmap is taken out of the context before it is converted, as wx asks.
    // Call it last, because dc has no bitmap afterwards.
    wxImage image()
    {
        dc.DestroyClippingRegion();
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    const wxRect clip { 10, 10, 20, 15 };
    // Declared before dc, which is built on it and must be destroyed first.
    wxBitmap bitmap;
    wxMemoryDC dc;
};

// Fills all 60x40 pixels, border included through the red pen, so a pixel that stays white was
// kept by the clip alone.
void paintEverythingRed(wxDC& dc)
{
    dc.SetBrush(*wxRED_BRUSH);
    dc.SetPen(*wxRED_PEN);
    dc.DrawRectangle(0, 0, 60, 40);
}

TEST(OffScreenDC, PaintingWithAClipBoxUpdatesOnlyThatPart)
{
    {
        PartlyClippedTarget target;
        {
            GUILib::CMemDC offScreen(target.dc);
            EXPECT_EQ(offScreen.area(), target.clip);
            paintEverythingRed(offScreen);
        }
        const wxImage image = target.image();
        EXPECT_EQ(GuiTest::countNear(image, target.clip, 255, 0, 0, 0), 20 * 15);
        // 2400 pixels less the 300 of the clip box leave 2100 that must still be white.
        EXPECT_EQ(GuiTest::countNear(image, wxRect(0, 0, 60, 40), 255, 255, 255, 0), 60 * 40 - 20 * 15);
    }
    {
        PartlyClippedTarget target;
        {
            MemDC offScreen(target.dc);
            EXPECT_TRUE(offScreen.offScreen());
            paintEverythingRed(offScreen.dc());
        }
        const wxImage image = target.image();
        EXPECT_EQ(GuiTest::countNear(image, target.clip, 255, 0, 0, 0), 20 * 15);
        EXPECT_EQ(GuiTest::countNear(image, wxRect(0, 0, 60, 40), 255, 255, 255, 0), 60 * 40 - 20 * 15);
    }
}

TEST(OffScreenDC, APrinterIsDrawnOnDirectly)
{
    const std::string path = (std::filesystem::temp_directory_path() / "app_gui_tests_memdc.ps").string();
    wxPrintData print;
    print.SetFilename(path);
    print.SetPrintMode(wxPRINT_MODE_FILE);
    {
        wxPostScriptDC printer(print);
        ASSERT_TRUE(printer.IsOk());
        ASSERT_TRUE(printer.StartDoc("plot"));
        printer.StartPage();
        const wxRect area(100, 100, 300, 200);
        {
            MemDC page(printer, &area);
            EXPECT_FALSE(page.offScreen());
            EXPECT_EQ(&page.dc(), &printer);
            page.dc().SetPen(*wxBLACK_PEN);
            page.dc().DrawLine(120, 120, 380, 280);
        }
        printer.DrawLine(100, 300, 400, 300); // the printer context is still usable
        printer.EndPage();
        printer.EndDoc();
    }
    std::ifstream in(path);
    std::stringstream read;
    read << in.rdbuf();
    const std::string page = read.str();
    EXPECT_NE(page.find("showpage"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = page.find("lineto"); at != std::string::npos; at = page.find("lineto", at + 1))
        ++lines;
    EXPECT_GE(lines, 2u) << "the line drawn through MemDC and the one drawn after it";
    std::filesystem::remove(path);
}

TEST(OffScreenDC, ImageStartsFromTheOwnerWindowsBackground)
{
    wxWindow* frame = GuiTest::makeTestFrame(wxSize(200, 100));
    auto* dialog = new wxDialog(frame, wxID_ANY, "dialog");
    auto* coloured = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    coloured->SetBackgroundColour(wxColour(10, 200, 30));
    auto* plain = new wxPanel(frame, wxID_ANY, wxPoint(60, 0), wxSize(50, 50));

    wxClientDC onDialog(dialog);
    EXPECT_EQ(GUILib::ownerBackground(onDialog), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    wxClientDC onColoured(coloured);
    EXPECT_EQ(GUILib::ownerBackground(onColoured), wxColour(10, 200, 30));
    wxClientDC onPlain(plain);
    // The colour is set on the context, not on the panel, and is the one expected back; the same
    // goes for the bitmap context below, which has no window.
    onPlain.SetBackground(wxBrush(wxColour(1, 2, 3)));
    EXPECT_EQ(GUILib::ownerBackground(onPlain), wxColour(1, 2, 3));
    wxBitmap bitmap(10, 10);
    wxMemoryDC windowless(bitmap);
    windowless.SetBackground(wxBrush(wxColour(4, 5, 6)));
    EXPECT_EQ(GUILib::ownerBackground(windowless), wxColour(4, 5, 6));

    dialog->Destroy();
    frame->Destroy();
    GuiTest::pumpEvents();
}

} // namespace

} // namespace off_screen_dc_test_cases
