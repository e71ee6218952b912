// The configuration view of a document read from a device: the simulated gateway at the far end
// of a pty pair answers the Config controller, as a real one does.
#include "app/config/support/LiveConfigDevice.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/TestConfigDocument.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/KTRDeviceView.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>

namespace live_config_view_test_cases {

namespace {

class LiveConfigView : public LiveConfigDevice {
protected:
    void SetUp() override
    {
        LiveConfigDevice::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShellTest::keepBoxes();
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(0, 0), wxSize(1000, 900));
        frame->Show();
        GuiTest::pumpOnce();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            GuiTest::pumpOnce();
        }
        document.reset();
        ShellTest::showBoxesAgain();
        LiveConfigDevice::TearDown();
    }
    std::string selected(CQuorvelinToolkitView* view, const std::string& name)
    {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(view->controls().findControl(name));
        if (combo == nullptr || combo->GetSelection() == wxNOT_FOUND)
            return std::string();
        return combo->GetString(static_cast<unsigned>(combo->GetSelection())).utf8_string();
    }

    // The device holds a configuration of its own, which is read into a document of the device
    // with its view; the view's first update is left to the test. Null after a failure.
    CQuorvelinToolkitView* readIntoAView()
    {
        StandardsLib::DBBuilderTranslate held(StandardsLib::DBTT_KTR_STANDARD);
        bootloader->preloadProgramDb(databaseImage(held, "Harbour gateway"));
        EXPECT_EQ(loadFromDevice(), 0);
        documentName = handler->createConfigDocument("Harbour gateway", deviceIdentity.canName, 1, 0, true);
        if (documentName.empty())
            return nullptr;
        document
            = std::make_unique<ShellTest::TestConfigDocument>(handler, documentName, DocumentOrigin_e::FromDevice);
        auto* view = new CQuorvelinToolkitView(frame, *document, ui, handler);
        view->SetSize(frame->GetClientSize());
        document->view = view;
        return view;
    }

    // The device's configuration read into a view, shown: the gateway page's port settings note
    // (view and page too), or null after a failure.
    wxStaticText* readIntoAGatewayView(CQuorvelinToolkitView*& view, KTRDeviceView*& gatewayView)
    {
        view = readIntoAView();
        if (view == nullptr || !view->onInitialUpdate())
            return nullptr;
        gatewayView = dynamic_cast<KTRDeviceView*>(view->deviceView());
        return gatewayView != nullptr ? gatewayView->portSettingsNote() : nullptr;
    }
    // The port settings note stands right above the P-code value, clear of the row above, as the
    // picture shows.
    void noteStandsAboveThePCodes(CQuorvelinToolkitView& view, const wxStaticText& note, const std::string& picture)
    {
        const wxRect selector = view.controls().findControl("QVN P-Codes")->GetRect();
        EXPECT_EQ(note.GetPosition().x, selector.x) << "right above the value";
        EXPECT_LE(note.GetRect().GetBottom(), selector.y);
        EXPECT_LE(note.GetRect().GetRight(), selector.GetRight());
        const wxRect button = view.controls().findControl("Choose a new base configuration")->GetRect();
        EXPECT_GT(note.GetRect().GetTop(), button.GetBottom()) << "clear of the row above";
        GuiTest::pumpOnce();
        GuiTest::saveScreenshot(*frame, picture);
    }
    // The note's text, its lines as one.
    static std::string textOf(const wxStaticText& note)
    {
        std::string text = note.GetLabel().utf8_string();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }

    UIManager ui { handler, std::make_shared<FileAppSettings>((folders.root() / "settings.json").string()) };
    wxFrame* frame = nullptr;
    std::string documentName;
    std::unique_ptr<ShellTest::TestConfigDocument> document;
};

TEST_F(LiveConfigView, ADocumentOfTheDeviceReadsItsSettingsAttachesAndShowsWhetherItIsInStep)
{
    CQuorvelinToolkitView* view = readIntoAView();
    ASSERT_NE(view, nullptr);
    std::vector<std::uint64_t> menusOf;
    view->setDeviceMenusNotifier([&](std::uint64_t device) { menusOf.push_back(device); });

    ASSERT_TRUE(view->onInitialUpdate());
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    // The port settings came from the device.
    EXPECT_EQ(selected(view, "Serial Baud Rate"), " 115200");
    EXPECT_EQ(selected(view, "QVN P-Codes"), " Permanently disabled") << "the setting the gateway keeps";
    EXPECT_EQ(view->docInfo()->GetLabel().utf8_string().rfind("This configuration is attached to device '", 0), 0u)
        << view->docInfo()->GetLabel();
    EXPECT_EQ(view->syncPicture(), 1) << "green: configuration and device agree";
    EXPECT_TRUE(menusOf.empty()) << "the first update leaves the menus alone";
    GuiTest::pumpOnce();
    GuiTest::saveScreenshot(*frame, "config_view_attached");

    // The first table edit puts the document out of step; the next update shows it in red.
    view->reflectGridChange();
    EXPECT_TRUE(document->modified);
    view->onUpdate();
    EXPECT_EQ(view->syncPicture(), 0);
    EXPECT_EQ(menusOf, (std::vector<std::uint64_t> { deviceIdentity.canName }));
}

TEST_F(LiveConfigView, ThePCodeTheGatewayKeepsIsShownAndItsSessionStateIsAChoiceOfItsOwn)
{
    CQuorvelinToolkitView* view = nullptr;
    KTRDeviceView* gatewayView = nullptr;
    wxStaticText* note = readIntoAGatewayView(view, gatewayView);
    ASSERT_NE(note, nullptr);
    const auto choose = [&](const std::string& entry) {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(view->controls().findControl("QVN P-Codes"));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->SetStringSelection(wxString::FromUTF8(entry)));
        wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
        chosen.SetEventObject(combo);
        chosen.SetInt(combo->GetSelection());
        combo->GetEventHandler()->ProcessEvent(chosen);
    };
    const auto offered = [&] {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(view->controls().findControl("QVN P-Codes"));
        return combo != nullptr ? combo->values() : std::vector<std::string> {};
    };

    // The program's link made the port's disabled P-codes active for its session as it
    // connected, having read the setting the gateway keeps: that is the configuration's.
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_EQ(selected(view, "QVN P-Codes"), " Permanently disabled");
    EXPECT_FALSE(note->IsShown());
    const std::vector<std::string> choices { " Permanently disabled", " Permanently enabled",
        " Temporarily active for Toolkit" };
    EXPECT_EQ(offered(), choices);

    // A choice reaches the device; disabled, the P-codes stay on for the program's session.
    choose(" Permanently enabled");
    put({ "apply_settings", deviceId, documentName }, "body");
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    EXPECT_EQ(gateway->storedPortPCodes()[1], 1);
    choose(" Permanently disabled");
    put({ "apply_settings", deviceId, documentName }, "body");
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    get({ "LoadDeviceSettings", documentName });
    gatewayView->refreshData();
    EXPECT_EQ(selected(view, "QVN P-Codes"), " Permanently disabled") << "the setting just sent";

    // The program connects again (as after a change of baud rate): the gateway reports only its
    // session state, and the read still holds the setting the program sent.
    std::string body;
    handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated device", "115200" });
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto found = runtimeManager->findDevice(deviceIdentity.canName, false);
            return gateway->portPCodes()[1] == 2 && found
                && found->productInfo().modelSerialCode() == deviceIdentity.serialCode;
        },
        15000));
    get({ "LoadDeviceSettings", documentName });
    gatewayView->refreshData();
    EXPECT_EQ(selected(view, "QVN P-Codes"), " Permanently disabled");
    EXPECT_FALSE(note->IsShown());

    // The session state chosen is sent as it stands, and the page says what it does, right above
    // the value.
    choose(" Temporarily active for Toolkit");
    put({ "apply_settings", deviceId, documentName }, "body");
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_TRUE(note->IsShown());
    EXPECT_EQ(textOf(*note), KTRDeviceView::kSessionPCodeNoteText);
    noteStandsAboveThePCodes(*view, *note, "config_view_pcode_session");

    // Restarted, the gateway holds the setting it keeps.
    gateway->restartMainApplication(deviceIdentity.softwareVersion, 1000);
    EXPECT_EQ(gateway->portPCodes()[1], 0);
}

// A gateway whose P-codes another program's link left in the session state when this program
// first meets it: the setting it keeps is not known, so the read holds none, and the page says
// why, right above the value.
class LiveConfigViewSessionFirst : public LiveConfigView {
protected:
    void prepareGateway() override { gateway->usePortPCode(1, 2); }
};

TEST_F(LiveConfigViewSessionFirst, AReadHoldsNoPCodeSettingAndSaysWhy)
{
    CQuorvelinToolkitView* view = nullptr;
    KTRDeviceView* gatewayView = nullptr;
    wxStaticText* note = readIntoAGatewayView(view, gatewayView);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(selected(view, "QVN P-Codes"), "");
    EXPECT_TRUE(note->IsShown());
    EXPECT_EQ(textOf(*note), KTRDeviceView::kPCodeNoteText);
    noteStandsAboveThePCodes(*view, *note, "config_view_pcode_reported");
}

} // namespace

} // namespace live_config_view_test_cases
