/*
 * Tests a dialog that keeps Return and Escape to itself, and a drop-down list whose items are
 * painted on a colour its owner sets. Keys are sent to the dialog as events and judged by what
 * becomes of the event and the dialog; a list item is drawn into a bitmap and judged by its
 * pixels. Both tests end by destroying their frame and pumping events, as wx deletes top-level
 * windows only later.
 */
#include "app/gui/controls/CMFCRibbonColorComboBox.h"
#include "app/gui/dialogs/QuorDialogMFC.h"
#include "app/gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>

namespace dialog_and_combo_test_cases {

namespace {

// Sends key as the dialog's key hook receives it; answers whether the key went on to the
// dialog's own handling and its controls.
bool keyGoesOn(wxDialog* dialog, int key)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(dialog);
    dialog->ProcessWindowEvent(event);
    // A wx handler that keeps an event leaves it unskipped; calling Skip() is how it passes the
    // event on.
    return event.GetSkipped();
}

TEST(QuorDialogMFC, ReturnAndEscapeLeaveTheDialogOpenOtherKeysGoOn)
{
    wxWindow* frame = GuiTest::makeTestFrame();
    auto* dialog = new QuorDialogMFC(frame, wxID_ANY, "Custom Gauge Editor");
    // Gives Escape a button to press, so that the dialog staying open means something.
    new wxButton(dialog, wxID_CANCEL, "Cancel");
    dialog->Show();
    GuiTest::pumpEvents();

    const std::pair<int, bool> keys[] = { { WXK_ESCAPE, false }, { WXK_RETURN, false }, { WXK_NUMPAD_ENTER, false },
        { 'A', true }, { WXK_TAB, true } };
    for (const auto& [key, goesOn] : keys) {
        EXPECT_EQ(keyGoesOn(dialog, key), goesOn) << key;
        // Lets a close set off by the key take effect before the dialog is looked at.
        GuiTest::pumpEvents();
        EXPECT_TRUE(dialog->IsShown()) << key;
    }

    // What the base dialog would do with Escape: the cancel button ends it.
    auto* plain = new wxDialog(frame, wxID_ANY, "plain");
    new wxButton(plain, wxID_CANCEL, "Cancel");
    plain->Show();
    GuiTest::pumpEvents();
    keyGoesOn(plain, WXK_ESCAPE);
    GuiTest::pumpEvents();
    EXPECT_FALSE(plain->IsShown());

    plain->Destroy();
    dialog->Destroy();
    frame->Destroy();
    GuiTest::pumpEvents();
}

// Exposes the list item drawing that the drop-down list uses.
class ComboProbe : public CMFCRibbonColorComboBox {
public:
    using CMFCRibbonColorComboBox::CMFCRibbonColorComboBox;
    // Paints the background before the item, as the other order would cover the text. The bitmap
    // is taken out of the DC before it is converted, since wx wants it free for that.
    wxImage drawItem(int item)
    {
        wxBitmap bitmap(150, 20);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(GetFont());
        const wxRect rect(0, 0, 150, 20);
        OnDrawBackground(dc, rect, item, 0);
        OnDrawItem(dc, rect, item, 0);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
};

TEST(CMFCRibbonColorComboBox, ListItemsArePaintedOnTheOwnersColour)
{
    EXPECT_EQ(CMFCRibbonColorComboBox().colour(), CMFCRibbonColorComboBox::kLightGreen);

    wxWindow* frame = GuiTest::makeTestFrame(wxSize(200, 80));
    auto* combo = new ComboProbe(frame, 315, false, 150);
    // Built with a parent the list starts light yellow, while the default constructor above gives
    // light green.
    EXPECT_EQ(combo->colour(), CMFCRibbonColorComboBox::kLightYellow);
    combo->Append("Offline");
    combo->Append("/dev/ttyUSB0");
    combo->setColour(CMFCRibbonColorComboBox::kLightRed);

    const wxImage item = combo->drawItem(1);
    GuiTest::saveScreenshot(item, "colour_combo_item_light_red");
    // A point near the right edge, clear of the item's short text.
    EXPECT_TRUE(
        GuiTest::near(wxColour(item.GetRed(140, 2), item.GetGreen(140, 2), item.GetBlue(140, 2)), 255, 102, 102, 0));
    // More than half of the 150 * 20 pixels, 1500 of 3000, must have the owner's colour.
    EXPECT_GT(GuiTest::countNear(item, wxRect(0, 0, 150, 20), 255, 102, 102, 0), 150 * 20 / 2);
    EXPECT_GT(GuiTest::countNear(item, wxRect(0, 0, 150, 20), 0, 0, 0, 60), 5) << "the item's text";

    combo->SetSelection(1);
    GuiTest::saveScreenshot(GuiTest::captureWindow(frame), "colour_combo");
    frame->Destroy();
    GuiTest::pumpEvents();
}

} // namespace

} // namespace dialog_and_combo_test_cases
