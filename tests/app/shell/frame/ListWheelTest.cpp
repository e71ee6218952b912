// The mouse wheel over the program's drop-down lists outside the configuration pages, turned
// through the window system (XTest) as a user's hand turns it, five notches with the pointer
// resting on the closed list: the ribbon's lists in the program's window on the gateway simulator
// (the COM port, the baud rate and the IP network; the port stays open as it was), those of the
// configuration wizard that New Config opens there, and those of the send-to-device,
// source-address and custom gauge editor dialogs keep their entries. ctest runs the suites at
// 1280x800 and at 1024x700.
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gui/support/WheelNotches.h"
#include "app/shell/config/SourceAddressDlg.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/GaugeDialogFixture.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/support/GatewayWindowFixture.h"

#include <wx/combobox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include <functional>

namespace list_wheel_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kNotches = 5;

wxPoint middleOf(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

bool pointAt(const wxPoint& at)
{
    wxUIActionSimulator().MouseMove(at);
    return GuiTest::pumpUntil([&] { return wxGetMousePosition() == at; });
}

wxItemContainer& itemsOf(wxWindow& list)
{
    return *dynamic_cast<wxItemContainer*>(&list);
}

// What the list shows: its entry's text, or the text of its edit field.
std::string shownIn(wxWindow& list)
{
    if (auto* combo = dynamic_cast<wxComboBox*>(&list))
        return combo->GetValue().utf8_string();
    return itemsOf(list).GetStringSelection().utf8_string();
}

// A closed list the pointer rests on: named for the messages and pictures, found in its window,
// the pointer on its middle or on the drop-down button at its right end.
struct Over_s {
    const char* name;
    std::function<wxWindow*()> list;
    bool onButton = false;
};

// Five notches, one by one, with the pointer resting on the closed list, towards the entries
// the list has beyond the one it shows. What the list showed before and after.
std::pair<std::string, std::string> turnOver(wxWindow& list, bool onButton)
{
    const wxRect face = list.GetScreenRect();
    EXPECT_TRUE(pointAt(onButton ? wxPoint(face.GetRight() - face.height / 2, face.y + face.height / 2) : middleOf(face)));
    const std::string before = shownIn(list);
    wxItemContainer& items = itemsOf(list);
    EXPECT_GE(items.GetCount(), 2u) << "a list of one entry shows nothing of the wheel";
    const bool down = items.GetSelection() + 1 < static_cast<int>(items.GetCount());
    GuiTest::WheelEvents events;
    for (int notch = 1; notch <= kNotches; ++notch)
        EXPECT_TRUE(events.turnOneNotch(down)) << "notch " << notch << " reached no window";
    GuiTest::pumpFor(100);
    return { before, shownIn(list) };
}

// Every list of the window, each turned over in turn; the picture shows the window afterwards.
void expectListsKept(wxWindow& window, const std::vector<Over_s>& lists, const std::string& picture,
    const std::function<void()>& afterEach = {})
{
    for (const Over_s& over : lists) {
        SCOPED_TRACE(over.name);
        wxWindow* list = over.list();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return list->IsShownOnScreen(); })) << "the list is not shown";
        const auto [before, after] = turnOver(*list, over.onButton);
        GuiTest::saveScreenArea(wxGetTopLevelParent(&window)->GetScreenRect(), picture + "_" + over.name);
        EXPECT_EQ(after, before) << "the wheel changed the list's entry";
        if (afterEach)
            afterEach();
    }
}

class ListWheelInTheWindow : public ShellTest::GatewayWindowAtScreenTest {
protected:
    // The window at its size, with the ribbon laid out for it: a panel folds once the window
    // has taken its width.
    void SetUp() override
    {
        GatewayWindowAtScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->bar()->GetSize().x == frame->GetClientSize().x; }));
        GuiTest::pumpFor(300);
    }
    // The list on the screen: its page of the ribbon shown, and where its panel is folded, the
    // panel opened with a click.
    void bringToSight(wxWindow* list)
    {
        if (list->IsShownOnScreen())
            return;
        wxWindow* holder = list->GetParent();
        while (holder != nullptr && dynamic_cast<wxRibbonPanel*>(holder) == nullptr)
            holder = holder->GetParent();
        ASSERT_NE(holder, nullptr) << "the list is in no ribbon panel";
        auto* page = dynamic_cast<wxRibbonPage*>(holder->GetParent());
        ASSERT_NE(page, nullptr);
        if (ribbon->bar()->GetActivePage() != ribbon->bar()->GetPageNumber(page)) {
            ribbon->bar()->SetActivePage(page);
            GuiTest::pumpFor(300);
            if (list->IsShownOnScreen())
                return;
        }
        ASSERT_TRUE(pointAt(middleOf(holder->GetScreenRect())));
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return list->IsShownOnScreen(); })) << "the folded panel did not open";
        GuiTest::pumpFor(200);
    }
};

// The ribbon's lists keep their entries, and the port stays open at its baud rate with the
// adapter as it was; where the window is too narrow for the Comms panel, it is opened first. (The
// Mode list offers the simulated gateway's one mode: the wheel has nothing to step to there.)
TEST_P(ListWheelInTheWindow, TheRibbonsListsKeepTheirEntriesAndThePortStaysOpen)
{
    const std::string port = ui->getComPort();
    const std::string baudRate = ui->getBaudRate();
    const std::string adapter = ui->getAdapter();
    const auto inSight = [this](wxWindow* list) {
        return [this, list] {
            bringToSight(list);
            return list;
        };
    };
    const std::vector<Over_s> lists { { "com_port", inSight(ribbon->comPortCombo()) },
        { "baud_rate", inSight(ribbon->baudRateCombo()) }, { "ip_network", inSight(ribbon->adapterCombo()) } };
    expectListsKept(*frame, lists, std::string("list_wheel_ribbon_") + GetParam().name, [&] {
        EXPECT_EQ(ui->getComPort(), port);
        EXPECT_EQ(ui->getBaudRate(), baudRate);
        EXPECT_EQ(ui->getAdapter(), adapter);
        EXPECT_TRUE(runtimeManager->isComPortOpen());
    });
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// New Config's wizard: its Type and Start with lists keep their entries.
TEST_P(ListWheelInTheWindow, TheConfigurationWizardsListsKeepTheirEntries)
{
    ModalScript script;
    script.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
        const DeviceConfigPage& page = wizard.page();
        expectListsKept(wizard,
            { { "type", [&] { return static_cast<wxWindow*>(page.typeList()); } },
                { "start_with", [&] { return static_cast<wxWindow*>(page.startWithList()); } } },
            std::string("list_wheel_config_wizard_") + GetParam().name);
        wizard.EndModal(wxID_CANCEL);
    });
    ribbon->runCommand(10000);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(manager->activeDocument(), nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(At1280x800, ListWheelInTheWindow, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, ListWheelInTheWindow, ::testing::Values(ShellTest::kAt1024x700));

// The dialogs made as the program makes them, each shown modal with its lists closed.
class ListWheelInDialogs : public GaugeDialogTest, public ::testing::WithParamInterface<ShellTest::Screen_s> {
protected:
    template <class Dialog>
    void expectListsKeptIn(Dialog& dialog, const std::string& name, const std::function<std::vector<Over_s>(Dialog&)>& lists)
    {
        SCOPED_TRACE(name);
        ModalScript script;
        script.then<Dialog>([&](Dialog& shown) {
            GuiTest::pumpFor(200);
            expectListsKept(shown, lists(shown), "list_wheel_" + name + "_" + GetParam().name);
            shown.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
        EXPECT_TRUE(script.finished());
    }
};

// Send to Device's device list (a wheel there chose another device to send to); the source
// address, over its edit field and over the toolkit's own drop-down button; the gauge editor's
// Paramater and unit lists.
TEST_P(ListWheelInDialogs, TheirListsKeepTheirEntries)
{
    SendToDeviceDlg send({ { 11, "KTR-1 (SID 0999)" }, { 12, "KTR-1 (SID 1001)" }, { 13, "KTR-1 (SID 2001)" } },
        "KTR-1 (SID 1001)", "Bridge", {});
    expectListsKeptIn<SendToDeviceDlg>(send, "send_to_device", [](SendToDeviceDlg& shown) {
        return std::vector<Over_s> { { "device", [&] { return static_cast<wxWindow*>(shown.deviceList()); } } };
    });

    SourceAddressDlg address;
    expectListsKeptIn<SourceAddressDlg>(address, "source_address", [](SourceAddressDlg& shown) {
        const auto list = [&] { return static_cast<wxWindow*>(shown.addressList()); };
        return std::vector<Over_s> { { "field", list }, { "button", list, true } };
    });

    QuorKitLib::CustomGauge gauge(31);
    gauge.setName("Oil 0-10 bar");
    gauge.points().addPoint({ 0.5, 0 });
    gauge.points().addPoint({ 4.5, 1000000 });
    CustomGaugeDlg editor(&gauge, std::make_shared<QuorKitLib::CustomGauges>(), { { 0, 75 }, { 1, 95 } }, false,
        nullptr, boxes.function());
    expectListsKeptIn<CustomGaugeDlg>(editor, "gauge_editor", [](CustomGaugeDlg& shown) {
        return std::vector<Over_s> { { "parameter", [&] { return static_cast<wxWindow*>(shown.parameterBox()); } },
            { "units", [&] { return static_cast<wxWindow*>(shown.unitBox()); } } };
    });
    EXPECT_EQ(gauge.dataType(), 31);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}

INSTANTIATE_TEST_SUITE_P(At1280x800, ListWheelInDialogs, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, ListWheelInDialogs, ::testing::Values(ShellTest::kAt1024x700));

} // namespace list_wheel_test_cases
