/*
 * Checks how a JSON menu reply becomes ribbon panels, buttons, context menu items and command
 * objects. The fixture builds a ribbon page on a real window, feeds the controller's own menu
 * reply to the observer once, and records in a list whatever the observer would show in a message
 * box. Each test then sends a further reply or an error, or just inspects the first result. The
 * expected captions, counts and ids therefore depend on what the controller's reply holds.
 */
#include "app/shell/ribbon/MenusObserver.h"

#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/MenuController.h"

#include <gtest/gtest.h>

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include <algorithm>

namespace menus_observer_test_cases {

namespace {

using Shell::MenusObserver;

class MenusObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = GuiTest::makeFrame(1000, 200);
        auto* bar = new wxRibbonBar(window);
        page = new wxRibbonPage(bar, wxID_ANY, "Device Configuration");
        new wxRibbonPanel(page, wxID_ANY, "Logging");
        // The page must be known before the first reply, because the reply's panels are created on
        // it.
        menus.setRibbonCategory(page);
        menus.onUpdateData(MenuController::menuJson());
        // Created after the first reply, so it lands behind the menu panels. Naming it as the
        // panel to stay before lets a later reply put its new panels between Logging and Gauges
        // instead of at the end.
        gauges = new wxRibbonPanel(page, wxID_ANY, "Gauges");
        menus.setPanelsBefore(gauges);
        bar->Realize();
    }
    void TearDown() override { window->Destroy(); }

    std::vector<std::string> panelCaptions() const
    {
        std::vector<std::string> captions;
        for (wxWindow* child : page->GetChildren())
            captions.push_back(child->GetLabel().utf8_string());
        return captions;
    }
    std::size_t ribbonButtons() const
    {
        std::size_t count = 0;
        // Buttons are counted through the observer's own panel list, so a panel it failed to drop
        // or to register would change the sum.
        for (wxRibbonPanel* panel : menus.panels())
            for (wxWindow* child : panel->GetChildren())
                if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child))
                    count += bar->GetButtonCount();
        return count;
    }

    // Declared before the observer, whose callback appends to it, so it is built first and
    // destroyed last.
    std::vector<std::pair<std::string, std::string>> boxes;
    MenusObserver menus { [this](const std::string& caption, const std::string& text) {
        boxes.emplace_back(caption, text);
    } };
    wxWindow* window = nullptr;
    wxRibbonPage* page = nullptr;
    wxRibbonPanel* gauges = nullptr;
};

TEST_F(MenusObserverTest, BuildsPanelsButtonsContextItemsAndCommandsFromTheMenuReply)
{
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(panelCaptions(),
        (std::vector<std::string> { "Logging", "Device Firmware", "Device Configuration", "Document", "Gauges" }));
    EXPECT_EQ(ribbonButtons(), 9u);
    std::vector<std::string> items;
    for (const auto& [id, label] : menus.getContextMenuItems())
        items.push_back(label);
    EXPECT_EQ(items,
        (std::vector<std::string> { "Upgrade Firmware", "Load from Device", "Send to Device", "Connect to Data Server",
            "Preferred Src", "Open configuration in web browser" }));
    // 9 buttons and 6 context items share 11 commands, so at least four commands appear in both
    // places.
    EXPECT_EQ(menus.commandObjects().size(), 11u);
    // Context-only commands have their object but no button.
    EXPECT_EQ(menus.commandObjects().at(10020)->ribbonButton(), nullptr);
    EXPECT_NE(menus.commandObjects().at(10005)->ribbonButton(), nullptr);
    // This command exists but is disabled, while the next id has no object at all; both answer
    // false.
    EXPECT_FALSE(menus.isCommandEnabled(10005));
    EXPECT_FALSE(menus.isCommandEnabled(12345));
    menus.onCommand(12345); // no object: nothing happens
}

TEST_F(MenusObserverTest, ASecondReplyRebuildsInPlaceAndLeavesHeldCommandsValid)
{
    // A device menu keeps the commands it shows.
    const std::shared_ptr<Shell::IAppMenu> held = menus.commandObjects().at(10002);
    menus.onUpdateData(MenuController::menuJson());
    EXPECT_EQ(panelCaptions(),
        (std::vector<std::string> { "Logging", "Device Firmware", "Device Configuration", "Document", "Gauges" }));
    EXPECT_EQ(ribbonButtons(), 9u);
    EXPECT_EQ(menus.getContextMenuItems().size(), 6u);
    // The rebuild stores a new object under the same id, so only the held shared pointer keeps the
    // old one alive.
    EXPECT_NE(menus.commandObjects().at(10002), held);
    // Its button went with the old panel; the object itself is still whole.
    EXPECT_EQ(held->ribbonButton(), nullptr);
    EXPECT_EQ(held->name(), "Send to Device");
}

TEST_F(MenusObserverTest, AReplyWithAFaultIsReportedAndKeepsThePreviousMenu)
{
    const std::vector<wxRibbonPanel*> before = menus.panels();
    // The first item is complete and the second lacks its tooltip, so the fault shows up after a
    // valid item; even so, nothing of the reply may be applied.
    menus.onUpdateData(R"({"panels":[{"name":"Document","menus":[
        {"resource_id":10000,"name":"New Config","context_show":false,"ribbon_show":true,"image_index":0,
         "tooltip":"New"},
        {"resource_id":10003,"name":"Load from File","context_show":false,"ribbon_show":true,"image_index":1}]}]})");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Quorvelin Toolkit");
    // Only the start of the text is compared, since the rest describes the particular fault.
    EXPECT_EQ(boxes[0].second.rfind("invalid JSON with Error:'", 0), 0u);
    // Equal pointers mean the old panels were kept, not rebuilt alike.
    EXPECT_EQ(menus.panels(), before);
    EXPECT_EQ(ribbonButtons(), 9u);
    EXPECT_EQ(menus.commandObjects().size(), 11u);

    menus.onError(R"({"error_caption":"Menu","error_description":"gone"})");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, "Quorvelin Toolkit");
    // The error reply is shown whole and unparsed; its own caption does not become the box's
    // caption.
    EXPECT_EQ(boxes[1].second, R"(JSON Error: {"error_caption":"Menu","error_description":"gone"})");
}

TEST_F(MenusObserverTest, AnUnknownCommandIsSkippedAndTheRestBuilt)
{
    // Both show flags are set on the unknown id, so its absence below comes from the id alone.
    menus.onUpdateData(R"({"panels":[{"name":"Document","menus":[
        {"resource_id":10999,"name":"Mystery","context_show":true,"ribbon_show":true,"image_index":3,"tooltip":""},
        {"resource_id":10004,"name":"Save to File","context_show":true,"ribbon_show":true,"image_index":2,
         "tooltip":"Save"}]}]})");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(panelCaptions(), (std::vector<std::string> { "Logging", "Document", "Gauges" }));
    EXPECT_EQ(ribbonButtons(), 1u);
    ASSERT_EQ(menus.getContextMenuItems().size(), 1u);
    EXPECT_EQ(menus.getContextMenuItems()[0].first, 10004);
    EXPECT_EQ(menus.commandObjects().count(10999), 0u);
}

} // namespace

} // namespace menus_observer_test_cases
