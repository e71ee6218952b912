// The page of controls as the document manager shows it: a document made by the wizard or
// opened from its file gets its page, which asks for its description and data once the
// document has its model.
#include "app/config/files/ConfigFile.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "common/logging/Logger.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

namespace toolkit_config_view_test_cases {

namespace {

// Holds just the newest reply, as each one overwrites the last. A test that needs a certain reply
// has to make its request the final one before reading `last`.
class Replies : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { last = json; }
    std::string last;
};

// Drives a real document manager, area and main frame over in-process routes, with the wizard
// replaced by a callback, so a document takes the same path to its page as in the program. SetUp
// builds from the routes outwards, since the manager needs the area and the area needs the frame's
// dock manager; TearDown releases the manager first.
class DocumentPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes();
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        const std::string settingsFile = (folders.root() / "settings.json").string();
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(settingsFile));
        frame = new Shell::MainFrame(
            nullptr, routes, logger, settingsFile, [](const std::string&, const std::string&) {});
        area = std::make_unique<DocumentArea>(*frame, frame->dockManager());
        DocumentServices services;
        services.routes = routes;
        services.ui = ui.get();
        services.errorSink = frame;
        // Answers for the wizard without a dialog: it fills in the request, names the document and
        // returns true, so newDocument can run unattended.
        services.runWizard = [this](ConfigWizardRequest& request) {
            request.baseModelId = 1;
            request.translateType = 2;
            ui->setNewDocName("Bridge");
            return true;
        };
        manager = std::make_unique<ConfigDocManager>(std::move(services), *area);
        manager->setViewFactory(&makeToolkitConfigView);
        frame->Show();
        GuiTest::pumpOnce();
    }
    void TearDown() override
    {
        // The manager goes before the frame because its services hold the frame as a bare error
        // sink pointer, and it keeps a reference to the area, which is released later.
        manager.reset();
        wxWeakRef<wxWindow> window(frame);
        frame->Close();
        // Closing a wxFrame only schedules its destruction, so events are pumped until the weak
        // reference turns null; `frame` itself would stay non-null and dangling.
        GuiTest::pumpUntil([&] { return !window; });
        area.reset();
        setDataViewFlag(false);
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }
    static CQuorvelinToolkitView* pageOf(CQuorvelinToolkitDoc* document)
    {
        // A null document, a document without a view and a view of another type all end as a null
        // page, which the tests assert against before going on.
        auto* view = document ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr;
        return view ? view->page() : nullptr;
    }
    static std::string selected(CQuorvelinToolkitView* page, const std::string& name)
    {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl(name));
        // An empty result means either that no such combo box exists or that nothing is selected
        // in it. Entries are returned as listed, leading space included, as in " Permanently
        // enabled".
        if (combo == nullptr || combo->GetSelection() == wxNOT_FOUND)
            return std::string();
        return combo->GetString(static_cast<unsigned>(combo->GetSelection())).utf8_string();
    }

    UserFolders folders;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::unique_ptr<UIManager> ui;
    Shell::MainFrame* frame = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
};

TEST_F(DocumentPages, ANewDocumentAndAFileOpenedLaterEachGetTheirPage)
{
    ui->setCurrentMenuId(CONFIG_MODE_NEW);
    CQuorvelinToolkitDoc* made = manager->newDocument("");
    ASSERT_NE(made, nullptr);
    CQuorvelinToolkitView* page = pageOf(made);
    ASSERT_NE(page, nullptr);
    // The page is not ready when newDocument returns: it finishes initialising while events are
    // pumped, so its controls are read only after this wait.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !page->isInitialising(); }));
    EXPECT_EQ(page->docInfo()->GetLabel(), "Offline configuration");
    EXPECT_FALSE(selected(page, "Serial Baud Rate").empty());
    GuiTest::saveScreenshot(*frame, "document_page_new");

    // A file written with a value of its own: its page shows it, whatever command ran last.
    const std::string model = routes->createConfigDocument("fixture", 0, 1, 2, false);
    Replies replies;
    // The saved data is taken from the observer, not from `body`, so the observer has to be
    // registered before the requests are dispatched.
    routes->addNamedObserver("Config", model, &replies);
    std::string body;
    routes->dispatch("api/Config/controls", "get", body, { model });
    routes->dispatch("api/Config/change_data", "get", body, { model, "QVN P-Codes", " Permanently enabled" });
    // Requested after the change, so that the last reply carries the new P-code value into the
    // file written below.
    routes->dispatch("api/Config/selected_data", "get", body, { model });
    // `replies` is a local that the routes know by address, so it is removed before it goes out of
    // scope, and before the close so that no later reply can replace the data kept.
    routes->removeNamedObserver("Config", model, &replies);
    routes->dispatch("api/Config/close_doc", "put", body, { model });
    const std::string path = (folders.root() / "Harbour.quoc").string();
    ASSERT_EQ(writeConfigFile(path, replies.last), 0);

    // Deliberately the wrong command for opening a file: the origin checked below must still be
    // FromFile, so it cannot follow from the menu id.
    ui->setCurrentMenuId(CONFIG_MODE_FROM_DEVICE);
    CQuorvelinToolkitDoc* opened = manager->openDocument(path);
    ASSERT_NE(opened, nullptr);
    CQuorvelinToolkitView* filePage = pageOf(opened);
    ASSERT_NE(filePage, nullptr);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !filePage->isInitialising(); }));
    EXPECT_EQ(dynamic_cast<ToolkitConfigView*>(opened->GetFirstView())->getOrigin(), DocumentOrigin_e::FromFile);
    EXPECT_EQ(selected(filePage, "QVN P-Codes"), " Permanently enabled");
    // The streamed caption is evaluated only when the expectation fails, which is when the list
    // has a first entry to read.
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().caption;
}

} // namespace

} // namespace toolkit_config_view_test_cases
