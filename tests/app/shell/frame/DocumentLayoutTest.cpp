// Configuration documents in the main window at the window sizes installers use (1280x800,
// 1920x1080, 1024x700): the room a document takes from the live panes and gives back, its
// tables' columns, the commands still within reach on a small screen, and the wheel over a page.
// (The configuration job by keys alone: ConfigurationByKeysTest.cpp.)
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/ChoicePicking.h"
#include "app/gui/support/PointerClicks.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/app/ConfigDocuments.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/config/NewConfigWizard.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ClosingTheWindow.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/StandardError.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/KTRDeviceView.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "common/logging/Logger.h"
#include "runtime/support/PtyPair.h"
#include "standards/database/IGaugeCatalogue.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <map>

namespace document_layout_test_cases {

namespace {

using namespace Shell;

const char* const kLivePanes[] = { "canData", "ipData", "details" };

class DocumentLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes(wxOK);
        setDataViewFlag(true);
        // As the program does: the engine monitor's gauge selectors list the catalogue.
        StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
    }
    void TearDown() override
    {
        closeFrame();
        runtimeManager->setLogger(nullptr);
        StandardsLib::installGaugeCatalogueSource(nullptr);
        ShellTest::showBoxesAgain();
        setDataViewFlag(false);
    }

    // The main window with its documents, at that size, in its first layout.
    void openFrame(const wxSize& size)
    {
        host = std::make_unique<ConfigCommandHost>(*ui, routes);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.configHost = host.get();
        frame = new MainFrame(nullptr, routes, logger, folder.path() + "/layout.json", {}, options);
        ConfigDocuments_s documents = makeConfigDocuments(*frame, routes, *ui, *host);
        area = std::move(documents.area);
        manager = std::move(documents.manager);
        frame->SetPosition(wxPoint(0, 0));
        frame->SetSize(size);
        frame->Show();
        GuiTest::pumpFor(200);
        frame->resetLayout();
        GuiTest::pumpFor(200);
    }
    void closeFrame()
    {
        ShellTest::closeWindowAndDocuments(frame, manager, area);
        host.reset();
    }

    static CQuorvelinToolkitView* pageOf(CQuorvelinToolkitDoc* document)
    {
        auto* view = document ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr;
        return view ? view->page() : nullptr;
    }
    // The active document's page once it has its controls and values.
    CQuorvelinToolkitView* readyPage()
    {
        CQuorvelinToolkitView* page = nullptr;
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] {
                page = pageOf(manager->activeDocument());
                return page && !page->isInitialising();
            },
            10000));
        GuiTest::pumpFor(200);
        return page;
    }
    // New Config from the ribbon, the wizard filled in as the user does.
    CQuorvelinToolkitView* newConfig(const std::string& type, const std::string& name)
    {
        ModalScript script;
        script.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
            GuiTest::pickChoice(*wizard.page().typeList(), type);
            wizard.page().nameBox()->SetValue(wxString::FromUTF8(name));
            wizard.onOk();
        });
        frame->ribbon()->runCommand(10000);
        EXPECT_TRUE(script.finished());
        return readyPage();
    }

    std::map<std::string, wxRect> shownPanes()
    {
        std::map<std::string, wxRect> shown;
        wxAuiPaneInfoArray& panes = frame->dockManager().GetAllPanes();
        for (std::size_t i = 0; i < panes.GetCount(); ++i)
            if (panes[i].IsShown() && panes[i].name != "ribbon")
                shown[panes[i].name.utf8_string()] = panes[i].window->GetRect();
        return shown;
    }

    // Every shown column of the list is seen whole, or the list scrolls sideways to it.
    static void expectColumnsReachable(GuiLib::GridTableListCtrlMFC& list, bool wholeInSight)
    {
        SCOPED_TRACE(list.GetName().utf8_string());
        ASSERT_GT(list.GetNumberCols(), 0);
        const int seen = list.GetGridWindow()->GetClientSize().x;
        int right = 0;
        for (int position = 0; position < list.GetNumberCols(); ++position)
            if (const int column = list.GetColAt(position); list.IsColShown(column))
                right += list.GetColSize(column);
        if (wholeInSight) {
            EXPECT_LE(right, seen) << "the last column is cut";
        } else {
            EXPECT_LE(right, list.GetVirtualSize().x);
        }
    }

    UserFolders home;
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    std::unique_ptr<ConfigCommandHost> host;
    MainFrame* frame = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
};

// At each size an open document has the middle of the window down to Output: the live panes
// give way, its tables show every column and its page scrolls to what it cannot show; the
// engine monitor's Gauge column is in sight where the width allows. When the documents close,
// every pane is back where it was.
TEST_F(DocumentLayoutTest, ADocumentHasTheMiddleAndThePanesComeBackWhenItCloses)
{
    struct Case {
        wxSize size;
        bool gaugeInSight; // the engine monitor's Gauge column without scrolling
    };
    const Case cases[] = { { { 1280, 800 }, true }, { { 1920, 1080 }, true }, { { 1024, 700 }, false } };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
        SCOPED_TRACE(where);
        openFrame(c.size);
        const std::map<std::string, wxRect> before = shownPanes();
        ASSERT_EQ(before.count("canData"), 1u);

        CQuorvelinToolkitView* gateway = newConfig("KTR-1", "Harbour");
        ASSERT_NE(gateway, nullptr);
        for (const char* live : kLivePanes)
            EXPECT_FALSE(frame->dockManager().GetPane(live).IsShown()) << live;
        // The page has at least 40 % of the window's height (190 px of 800 before).
        EXPECT_GE(gateway->GetSize().y, c.size.y * 40 / 100);
        // It scrolls, with a scroll bar that takes its room, to the parts it cannot show.
        EXPECT_LT(gateway->GetClientSize().y, gateway->GetSize().y) << "no vertical scroll bar";
        auto* tables = dynamic_cast<KTRDeviceView*>(gateway->deviceView());
        ASSERT_NE(tables, nullptr);
        expectColumnsReachable(*tables->sentenceGrid(), true);
        expectColumnsReachable(*tables->pgnGrid(), true);
        EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "document_layout_gateway_" + where).empty());

        CQuorvelinToolkitView* engine = newConfig("ZAV-1", "Engine room");
        ASSERT_NE(engine, nullptr);
        wxWindow* gauge = nullptr;
        for (wxWindow* child : engine->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == "Gauge")
                gauge = child;
        ASSERT_NE(gauge, nullptr) << "no Gauge column";
        const int gaugeRight = engine->CalcUnscrolledPosition(gauge->GetRect().GetBottomRight()).x;
        if (c.gaugeInSight) {
            EXPECT_LT(gaugeRight, engine->GetClientSize().x);
        } else {
            EXPECT_LT(gaugeRight, engine->GetVirtualSize().x);
            EXPECT_LT(engine->GetClientSize().x, engine->GetSize().x) << "no horizontal scroll bar";
        }
        EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "document_layout_engine_" + where).empty());

        manager->CloseDocuments(true);
        GuiTest::pumpFor(200);
        EXPECT_FALSE(frame->dockManager().GetPane("documents").IsShown());
        EXPECT_EQ(shownPanes(), before);
        closeFrame();
    }
}

// On a 1024x700 window every ribbon panel stands within the bar (none behind a scroll arrow),
// every status field within the status bar with its figures whole, and Output shows its text
// column beside the line and time.
TEST_F(DocumentLayoutTest, EveryCommandStaysWithinReachAt1024x700)
{
    openFrame({ 1024, 700 });
    GuiTest::pumpFor(300);
    wxRibbonBar& bar = *frame->ribbon()->bar();
    wxRibbonPage* page = bar.GetPage(bar.GetActivePage());
    int panels = 0;
    for (wxWindow* child : page->GetChildren()) {
        auto* panel = dynamic_cast<wxRibbonPanel*>(child);
        if (panel == nullptr)
            continue;
        ++panels;
        EXPECT_GE(panel->GetPosition().x, 0) << panel->GetLabel();
        EXPECT_LT(panel->GetRect().GetRight(), page->GetClientSize().x) << panel->GetLabel();
    }
    EXPECT_GE(panels, 10);
    EXPECT_FALSE(GuiTest::saveScreenshot(bar, "ribbon_1024").empty());

    wxStatusBar& status = *frame->GetStatusBar();
    for (int field = 0; field < status.GetFieldsCount(); ++field) {
        wxRect rect;
        ASSERT_TRUE(status.GetFieldRect(field, rect));
        EXPECT_LE(rect.GetRight(), status.GetClientSize().x) << field;
        const wxString text = status.GetStatusText(field);
        if (field != STATUS_LOGGING && !text.empty()) {
            EXPECT_GE(rect.width, status.GetTextExtent(text.Strip()).x) << text;
        }
    }

    GuiLib::GridTableListCtrlMFC& output = frame->outputPane()->list();
    ASSERT_GE(output.GetNumberCols(), 3);
    const int seen = output.GetGridWindow()->GetClientSize().x;
    EXPECT_LT(output.GetColSize(0) + output.GetColSize(1) + output.GetColSize(2) / 2, seen)
        << "Output shows little of its text column";
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "document_layout_empty_1024x700").empty());
}

// The wheel over a document scrolls its page without a word from GTK, also over the engine
// monitor's page with its hidden selectors; the controls keep their places in the page.
TEST_F(DocumentLayoutTest, TheWheelScrollsADocumentQuietly)
{
    openFrame({ 1280, 800 });
    wxUIActionSimulator pointer;
    for (const char* type : { "KTR-1", "ZAV-1" }) {
        SCOPED_TRACE(type);
        CQuorvelinToolkitView* page = newConfig(type, std::string("Wheel ") + type);
        ASSERT_NE(page, nullptr);
        std::map<wxWindow*, wxPoint> places;
        for (wxWindow* child : page->GetChildren())
            places[child] = child->GetPosition() - page->groupRect().GetPosition();
        const wxRect area = page->GetScreenRect();
        // Over the page's own margin: a selector under the pointer would take the wheel.
        pointer.MouseMove(area.GetPosition() + wxPoint(area.width / 2, 6));
        GuiTest::pumpFor(100);
        const std::string complaints = ShellTest::standardErrorOf([&] {
            for (int notch = 0; notch < 3; ++notch) {
                ASSERT_TRUE(GuiTest::turnWheel(1));
                GuiTest::pumpFor(150);
            }
        });
        EXPECT_GT(page->GetViewStart().y, 0) << "the page did not scroll";
        EXPECT_EQ(complaints.find("Gtk-CRITICAL"), std::string::npos) << complaints;
        for (const auto& [child, place] : places)
            EXPECT_EQ(child->GetPosition() - page->groupRect().GetPosition(), place) << child->GetLabel();
    }
}

} // namespace

} // namespace document_layout_test_cases
