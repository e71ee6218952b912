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

#include <gtest/gtest.h>

#include <wx/frame.h>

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

    UIManager ui { handler, std::make_shared<FileAppSettings>((folders.root() / "settings.json").string()) };
    wxFrame* frame = nullptr;
    std::unique_ptr<ShellTest::TestConfigDocument> document;
};

TEST_F(LiveConfigView, ADocumentOfTheDeviceReadsItsSettingsAttachesAndShowsWhetherItIsInStep)
{
    // The device holds a configuration of its own, which is read first.
    StandardsLib::DBBuilderTranslate held(StandardsLib::DBTT_KTR_STANDARD);
    bootloader->preloadProgramDb(databaseImage(held, "Harbour gateway"));
    ASSERT_EQ(loadFromDevice(), 0);
    const std::string name = handler->createConfigDocument("Harbour gateway", deviceIdentity.canName, 1, 0, true);
    document = std::make_unique<ShellTest::TestConfigDocument>(handler, name, DocumentOrigin_e::FromDevice);
    auto* view = new CQuorvelinToolkitView(frame, *document, ui, handler);
    view->SetSize(frame->GetClientSize());
    document->view = view;
    std::vector<std::uint64_t> menusOf;
    view->setDeviceMenusNotifier([&](std::uint64_t device) { menusOf.push_back(device); });

    ASSERT_TRUE(view->onInitialUpdate());
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    // The port settings came from the device.
    EXPECT_EQ(selected(view, "Serial Baud Rate"), " 115200");
    EXPECT_EQ(selected(view, "QVN P-Codes"), " Temporarily active for Toolkit");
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

} // namespace

} // namespace live_config_view_test_cases
