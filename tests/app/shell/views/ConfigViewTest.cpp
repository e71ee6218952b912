// The configuration view over real offline documents of the Config controller: what it lays
// out, what it asks and when, and what the user's edits send.
#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/DocumentJson.h"
#include "app/gui/jsoncontrols/ControlNotify.h"
#include "app/gui/jsoncontrols/QuorButtonCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorStaticMFC.h"
#include "app/gui/jsoncontrols/TextMeasure.h"
#include "app/gui/support/WxTestApp.h"
#include "app/gui/support/KeyTyping.h"
#include "app/config/controller/ConfigController.h"
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/support/TestConfigDocument.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/KTRDeviceView.h"
#include "common/errors/IAppDataObserver.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <wx/frame.h>

namespace config_view_test_cases {

namespace {

using boost::property_tree::ptree;

// Every route the facade sends, in order: "operation" or "operation parameter...".
class RecordingRoutes : public ToolkitRouteHandler {
public:
    using RouteHandler::dispatch;
    // Notes the route before passing it on, so routes sent while another is being handled come
    // after it in the list. The operation is what follows the last slash: api/Config/selected_data
    // is noted as selected_data, and an address without a slash is noted whole, as rfind gives
    // npos and npos + 1 is 0.
    void dispatch(const std::string& url, const std::string& method, const std::string& body,
        const std::vector<std::string>& parameters) override
    {
        sent.push_back(url.substr(url.rfind('/') + 1));
        sentParameters.push_back(parameters);
        RouteHandler::dispatch(url, method, body, parameters);
    }
    std::vector<std::string> sent;
    std::vector<std::vector<std::string>> sentParameters;
};

using TestDocument = ShellTest::TestConfigDocument;

// Runs the view against the real routes and Config controller, inside one shown frame. open
// creates the document at the controller and hands its name to openView, which makes the observer
// and the view; the tests then read what was sent, what stands on the page and which boxes were
// kept.
class ConfigView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that an error box raised while the test prepares is recorded rather than
        // put on the screen.
        ShellTest::keepBoxes();
        routes->init(std::make_shared<RuntimeManager>(), false);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(0, 0), wxSize(1000, 900));
        frame->Show();
        GuiTest::pumpOnce();
    }
    void TearDown() override
    {
        // Destroying a frame takes its views with it, but wx puts that off to the event loop, so
        // the loop is pumped before the documents are cleared: the views refer to their documents
        // and must go first.
        frame->Destroy();
        GuiTest::pumpOnce();
        documents.clear();
        ShellTest::showBoxesAgain();
    }

    // A new offline document (base model 1: gateway, 3: engine monitor) and its view, updated
    // for the first time.
    CQuorvelinToolkitView* open(const std::string& description, int baseModelId, int translateType,
        DocumentOrigin_e origin = DocumentOrigin_e::NewConfig, bool initialise = true)
    {
        // The name comes back from the controller and may differ from the description: "Not yet"
        // becomes "Not yet (Offline)". The later requests ask by that name.
        const std::string name = routes->createConfigDocument(description, 0, baseModelId, translateType, false);
        return openView(name, origin, initialise);
    }
    CQuorvelinToolkitView* openView(const std::string& name, DocumentOrigin_e origin, bool initialise = true)
    {
        // The observer is registered before the view exists and is given its view before the first
        // update, because the answers to that update come back through it.
        documents.push_back(std::make_unique<TestDocument>(routes, name, origin));
        document = documents.back().get();
        auto* view = new CQuorvelinToolkitView(frame, *document, ui, routes);
        view->SetSize(frame->GetClientSize());
        document->view = view;
        // Leaves only the requests of the first update to compare. sentParameters is not cleared,
        // so its positions do not match those of sent, and the tests read only its last entry.
        routes->sent.clear();
        if (initialise)
            view->onInitialUpdate();
        GuiTest::pumpOnce();
        return view;
    }
    template <typename T> T* control(CQuorvelinToolkitView* view, const std::string& name)
    {
        // Null for an unknown name and for a control of another class alike.
        return dynamic_cast<T*>(view->controls().findControl(name));
    }
    // Where a window stands relative to the origin of the run-time layout.
    static wxPoint fromGroup(CQuorvelinToolkitView* view, wxWindow* window)
    {
        return window->GetPosition() - view->groupRect().GetPosition();
    }
    static std::vector<QuorStaticMFC*> labels(CQuorvelinToolkitView* view)
    {
        std::vector<QuorStaticMFC*> out;
        // Only direct children are looked at, in the order the window keeps them; label counts
        // equal texts in this order.
        for (wxWindow* child : view->GetChildren())
            if (auto* label = dynamic_cast<QuorStaticMFC*>(child))
                out.push_back(label);
        return out;
    }
    static QuorStaticMFC* label(CQuorvelinToolkitView* view, const std::string& text, std::size_t nth = 0)
    {
        // nth falls only when the text matches, since the comparison before it ends the condition
        // otherwise. With nth 1 the first match compares 1 and leaves 0, and the second match is
        // returned. The whole text must be equal, a trailing blank included.
        for (QuorStaticMFC* candidate : labels(view))
            if (candidate->GetLabel().utf8_string() == text && nth-- == 0)
                return candidate;
        return nullptr;
    }
    // Sends a control's own notification as the window system would.
    // The list tells of a pick with the position picked.
    static void select(QuorComboBoxMFC* combo, int item)
    {
        // Selecting from the program sends no event in wx, so the event is built by hand with the
        // control and the position that a user's pick carries.
        combo->SetSelection(item);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(item);
        combo->GetEventHandler()->ProcessEvent(event);
    }
    static void click(QuorButtonCtrlMFC* button)
    {
        // ProcessEvent runs the handlers before it returns, so the routes a click sends are in the
        // record by the caller's next line.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    int sentCount(const std::string& operation) const
    {
        return static_cast<int>(std::count(routes->sent.begin(), routes->sent.end(), operation));
    }

    UserFolders folders;
    std::shared_ptr<RecordingRoutes> routes = std::make_shared<RecordingRoutes>();
    // Built from routes and folders, so it has to stay declared after both: members are
    // initialised in the order of their declaration.
    UIManager ui { routes, std::make_shared<FileAppSettings>((folders.root() / "settings.json").string()) };
    wxFrame* frame = nullptr;
    // Kept until TearDown even when a test opens several, since the earlier views stay in the
    // frame and refer to their documents; document points to the one opened last.
    std::vector<std::unique_ptr<TestDocument>> documents;
    TestDocument* document = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(ConfigView, AGatewayPageLaysOutItsRowsAndTablesAndAsksNoDeviceWhenOffline)
{
    CQuorvelinToolkitView* view = open("Bridge", 1, 3);
    EXPECT_EQ(routes->sent, (Strings { "controls", "bind_data", "all_data" }))
        << "a new offline document reads no port settings and attaches to nothing";
    EXPECT_FALSE(view->isInitialising());
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    EXPECT_EQ(view->docInfo()->GetLabel(), "Offline configuration");
    EXPECT_EQ(view->deviceInfo()->GetLabel(), "Configuration not attached to any Device");
    EXPECT_EQ(view->syncPicture(), -1) << "no device: no picture";

    auto* base = control<QuorButtonCtrlMFC>(view, "Choose a new base configuration");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetId(), 20001);
    // A button stands 5 above its row, so -5 belongs to the row at 0.
    EXPECT_EQ(fromGroup(view, base), wxPoint(180, -5));
    // After the button a new row at x 10, y 45: the load's label, then the bar, disabled.
    QuorStaticMFC* loadLabel = label(view, "Estimated NMEA 0183 Transmit Load ");
    ASSERT_NE(loadLabel, nullptr) << "labels carry a trailing blank";
    // A label stands 3 below its row: 45 + 3.
    EXPECT_EQ(fromGroup(view, loadLabel), wxPoint(10, 48));
    auto* load = control<QuorProgressCtrlMFC>(view, "Estimated NMEA 0183 Transmit Load");
    ASSERT_NE(load, nullptr);
    // The label ends at 10 plus its width, and the next control starts 4 further on.
    EXPECT_EQ(fromGroup(view, load).x, 10 + loadLabel->GetSize().GetWidth() + 4);
    EXPECT_FALSE(load->IsEnabled());
    auto* baud = control<QuorComboBoxMFC>(view, "Serial Baud Rate");
    ASSERT_NE(baud, nullptr);
    EXPECT_TRUE(baud->IsEnabled());
    // A combo box stands exactly on its row, so this row is at 80, 35 below the one at 45; the
    // tables follow another 35 down, at 115.
    EXPECT_EQ(fromGroup(view, baud).y, 80);
    QuorStaticMFC* pCodes = label(view, "QVN P-Codes ");
    ASSERT_NE(pCodes, nullptr);
    // The usual gap of 4 after a control, then 50 more.
    EXPECT_EQ(fromGroup(view, pCodes).x, fromGroup(view, baud).x + baud->GetSize().GetWidth() + 4 + 50);
    EXPECT_TRUE(baud->IsShown()) << "all_data filled the controls";

    // The tables: sentences first, PGNs second, both filled by bind_data.
    auto* family = dynamic_cast<KTRDeviceView*>(view->deviceView());
    ASSERT_NE(family, nullptr);
    ASSERT_EQ(family->tabs()->GetPageCount(), 2u);
    EXPECT_EQ(family->tabs()->GetPageText(0), "NMEA 0183 Rx and Tx Sentences");
    EXPECT_EQ(family->tabs()->GetPageText(1), "NMEA 2000 Rx and Tx PGNs");
    EXPECT_EQ(family->tabs()->GetId(), KTRDeviceView::kTabsId);
    EXPECT_EQ(fromGroup(view, family->tabs()), wxPoint(10, 115));
    EXPECT_EQ(family->pgnGrid()->GetId(), KTRDeviceView::kPgnGridId);
    EXPECT_EQ(family->pgnGrid()->GetFont(), family->tabs()->GetFont());
    // The rows may come in with later events, so up to five seconds are allowed; the result is
    // left aside because the next line checks the same condition.
    GuiTest::pumpUntil([&] { return family->pgnGrid()->GetNumberRows() > 1; }, std::chrono::seconds(5));
    EXPECT_GT(family->pgnGrid()->GetNumberRows(), 1);
    EXPECT_GT(family->sentenceGrid()->GetNumberRows(), 1);
    GuiTest::saveScreenshot(*frame, "config_view_gateway");
}

// The tables' tab page takes the focus as it is made; in a view too short to show the tables the
// page must still open at its top (a scroll then would move the hidden controls, which GTK
// refuses for a window that is not shown).
TEST_F(ConfigView, AShortViewOpensAtItsTopThoughTheTablesTakeTheFocus)
{
    // Set before the view is opened, which takes its size from the frame. 90 is less than the 115
    // at which the gateway's tables begin, so they start out of sight.
    frame->SetClientSize(wxSize(600, 90));
    GuiTest::pumpOnce();
    CQuorvelinToolkitView* view = open("Bridge", 1, 3);
    auto* family = dynamic_cast<KTRDeviceView*>(view->deviceView());
    ASSERT_NE(family, nullptr);
    // Compared in unscrolled coordinates, so that the check speaks of the layout itself and a
    // scroll cannot change its outcome.
    ASSERT_GT(view->CalcUnscrolledPosition(family->tabs()->GetPosition()).y, view->GetClientSize().y)
        << "the tables must lie below what the view shows";
    // Gives a scroll that follows the focus with some delay time to happen before the position is
    // read.
    GuiTest::pumpFor(100);
    EXPECT_EQ(view->GetViewStart(), wxPoint(0, 0));
}

// Widths come from the longest text times the average character width, plus 25; every kind
// moves x by that and 4, whatever it creates.
TEST_F(ConfigView, PlacedControlsAreSizedFromTheirLongestTextAndMoveX)
{
    CQuorvelinToolkitView* view = open("Bridge", 1, 3);
    struct Case {
        const char* type;
        int length;
        int extraWidth; // beyond W
        int top; // from y
        int height; // 0: the kind's own
        bool made;
    };
    // A combo box of length 0 is 25 wide and moves x from 100 to 129. The edit box, bar and button
    // are 20 wider than W, yet x moves by W and 4 only. For the slider no control is made, but its
    // room in the row is still taken.
    const Case cases[] = { { "combobox", 0, 0, 0, 0, true }, { "editbox", 0, 20, 1, 20, true },
        { "progressbar", 3, 20, 1, 20, true }, { "button", 2, 20, -5, 32, true }, { "slider", 4, 0, 0, 0, false } };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Placed " + std::to_string(n++);
        // The product is rounded down, not the character width: at an average of 6.5, three
        // characters give 19.5, so W is 19 + 25 = 44; the bar is then 64 wide and x goes to 148.
        const int width = static_cast<int>(std::floor(c.length * view->charWidth())) + 25;
        int x = 100;
        // Taken anew for each case, as the controls made by the earlier cases stay on the page.
        const std::size_t before = view->controls().controlCount();
        ptree description;
        description.put("control_name", name);
        description.put("control_type", c.type);
        description.put("control_max_string_len", c.length);
        view->addControl(description, x, 300, true);
        EXPECT_EQ(x, 100 + width + 4) << c.type;
        wxWindow* placed = view->controls().findControl(name);
        ASSERT_EQ(placed != nullptr, c.made) << c.type;
        EXPECT_EQ(view->controls().controlCount(), before + (c.made ? 1 : 0)) << c.type;
        if (!placed)
            continue;
        EXPECT_EQ(fromGroup(view, placed), wxPoint(100, 300 + c.top)) << c.type;
        EXPECT_EQ(placed->GetSize().GetWidth(), width + c.extraWidth) << c.type;
        if (c.height != 0) {
            EXPECT_EQ(placed->GetSize().GetHeight(), c.height) << c.type;
        }
    }

    // Labels: nothing for an empty or invisible text; else the text's width, 19 high.
    int x = 40;
    // Checked along with x, so that neither a label made but not shown nor a gap left for it would
    // go unnoticed.
    const std::size_t before = view->controls().controlCount();
    view->addLabel(x, 500, "", true);
    view->addLabel(x, 500, "Hidden", false);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(view->controls().controlCount(), before);
    view->addLabel(x, 500, "Shown", true);
    QuorStaticMFC* shown = label(view, "Shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(fromGroup(view, shown), wxPoint(40, 503));
    EXPECT_EQ(shown->GetSize().GetHeight(), 19);
    EXPECT_EQ(x, 40 + shown->GetSize().GetWidth() + 4);
    EXPECT_GT(shown->GetSize().GetWidth(), 10);
}

TEST_F(ConfigView, EditsSendOneRouteEachAndDataSentBackIsNoEdit)
{
    CQuorvelinToolkitView* view = open("Bridge", 1, 3);
    auto* baud = control<QuorComboBoxMFC>(view, "Serial Baud Rate");
    ASSERT_NE(baud, nullptr);
    const auto values = baud->values();
    // The entry's text begins with a blank, and the route carries this text unchanged.
    const auto it = std::find(values.begin(), values.end(), " 9600");
    ASSERT_NE(it, values.end());
    routes->sent.clear();
    // The answer arrives during this call and sets the controls again; taken for an edit, it would
    // add a second change_data.
    select(baud, static_cast<int>(it - values.begin()));
    EXPECT_EQ(routes->sent, (Strings { "change_data" })) << "the answer's data changes no control as an edit";
    EXPECT_EQ(routes->sentParameters.back(), (Strings { document->getTitle(), "Serial Baud Rate", " 9600" }));
    EXPECT_EQ(document->warnings, view->hasWarnings());

    // Other buttons do nothing; the base configuration runs the wizard.
    routes->sent.clear();
    // The document was opened with type 3, so an accepted wizard that gives 3 back is no change:
    // no flag is set and nothing is sent.
    document->wizardTranslateType = 3; // unchanged
    click(control<QuorButtonCtrlMFC>(view, "Choose a new base configuration"));
    EXPECT_EQ(document->wizardCalls, (Strings { "Edit Device Configuration edit hide 0 1" }))
        << "offline, editing, over a blank configuration, model 1";
    EXPECT_FALSE(document->modified);
    EXPECT_TRUE(routes->sent.empty());
    document->wizardTranslateType = 4;
    // The scripted wizard still writes 4 into the caller's variable when it answers false, so this
    // shows that the view goes by the answer and not by the type alone.
    document->wizardAnswer = false;
    click(control<QuorButtonCtrlMFC>(view, "Choose a new base configuration"));
    EXPECT_FALSE(document->modified) << "a cancelled wizard changes nothing";
    document->wizardAnswer = true;
    // Accepted this time with another type: the type reaches the document's controls, and the
    // values are asked for again.
    click(control<QuorButtonCtrlMFC>(view, "Choose a new base configuration"));
    EXPECT_TRUE(document->modified);
    EXPECT_EQ(routes->sent, (Strings { "all_data" }));
    EXPECT_EQ(document->getControls()->getTranslateType(), 4);

    // A table edited by the user.
    routes->sent.clear();
    document->modified = false;
    // Called directly in place of an edit in a cell: the table's data goes out first, and the
    // values are read back after it.
    view->reflectGridChange();
    EXPECT_EQ(routes->sent, (Strings { "change_grid_data", "all_data" }));
    EXPECT_TRUE(document->modified);
}

TEST_F(ConfigView, AnEnginePageStandsItsHeadersAboveItsColumns)
{
    CQuorvelinToolkitView* view = open("Engine room", 3, 9);
    // An engine page sends no bind_data, which a gateway page needs to fill its tables.
    EXPECT_EQ(routes->sent, (Strings { "controls", "all_data" }));
    // The header rows at 0, 224 and 360; the rows below them.
    struct Row {
        const char* group;
        int y;
    };
    // Rows within a block stand 28 apart: G6 is at 56 + 5 * 28 = 196, and the next header 28 below
    // it at 224. The first block begins 28 under its header, the other two 24 under theirs: 224 +
    // 24 = 248 and 360 + 24 = 384.
    const Row rows[]
        = { { "BAT", 28 }, { "G1", 56 }, { "G6", 196 }, { "A1", 248 }, { "A4", 332 }, { "T1", 384 }, { "T2", 412 } };
    for (const Row& row : rows) {
        QuorStaticMFC* name = label(view, row.group);
        ASSERT_NE(name, nullptr) << row.group;
        EXPECT_EQ(fromGroup(view, name), wxPoint(0, row.y + 3)) << row.group;
        EXPECT_EQ(name->GetSize(), wxSize(25, 15));
    }
    // Headers stand once per block, above the column's controls; none is drawn in a row.
    const wxPoint gaugeInstance = fromGroup(view, label(view, "Instance", 0));
    const wxPoint alarmInstance = fromGroup(view, label(view, "Instance", 1));
    const wxPoint tachometerRatio = fromGroup(view, label(view, "Ratio (PPR)"));
    // The group names are 25 wide, so the first column begins at 25; the 3 is a label's offset
    // from its row, here the header row at 0.
    EXPECT_EQ(gaugeInstance, wxPoint(25, 3));
    EXPECT_EQ(alarmInstance, wxPoint(25, 227));
    EXPECT_EQ(tachometerRatio.y, 363);
    // Three blocks give three such headers, numbers 0 to 2; a fourth would mean that a row had
    // drawn its own.
    EXPECT_EQ(label(view, "Instance", 3), nullptr);
    auto* ratio = control<QuorEditBoxMFC>(view, "Ratio (PPR)_4");
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(fromGroup(view, ratio).x, tachometerRatio.x);
    EXPECT_EQ(ratio->GetValue(), "4.00");
    // A block's headers stand apart, each ending a space or more before the next begins, however
    // narrow its column's controls.
    const std::vector<std::string> gauges { "Instance", "Parameter", "Reference", "Gauge", "Current Feed" };
    const std::vector<std::string> alarms { "Instance", "Parameter", "Trigger", "Level (Volts)" };
    const std::vector<std::vector<std::string>> blocks { gauges, alarms, { "Instance", "Parameter", "Ratio (PPR)" } };
    const int space = textWidth(view, " ");
    // Each header is compared with its right neighbour, so a block of five gives four pairs and
    // its last header is only ever the right one.
    for (std::size_t block = 0; block < blocks.size(); ++block)
        for (std::size_t k = 0; k + 1 < blocks[block].size(); ++k) {
            // Instance and Parameter head every block; the others one block each.
            QuorStaticMFC* left = label(view, blocks[block][k], k < 2 ? block : 0);
            QuorStaticMFC* right = label(view, blocks[block][k + 1], k + 1 < 2 ? block : 0);
            ASSERT_NE(left, nullptr) << blocks[block][k];
            ASSERT_NE(right, nullptr) << blocks[block][k + 1];
            // The text's own width is measured, not the label's, which may be wider. With Instance
            // at 25, its text 50 wide and a space of 4, Parameter has to begin at 79 or later.
            EXPECT_GE(fromGroup(view, right).x - fromGroup(view, left).x - textWidth(view, blocks[block][k]), space)
                << "'" << blocks[block][k] << "' runs into '" << blocks[block][k + 1] << "'";
        }

    // Typing three characters sends three changes, each told to the document as an edit while
    // the box still has the keyboard, leaving the box one focus loss; the answers' values do not
    // come back as edits.
    routes->sent.clear();
    ratio->SetFocus();
    // ChangeValue sends no text event, so emptying the box does not count among the three changes.
    ratio->ChangeValue("");
    GuiTest::typeText(*ratio, "2.5");
    EXPECT_EQ(sentCount("change_data"), 3);
    EXPECT_EQ(document->valueEdits, 3);
    // The loss of focus is sent by hand, so the check does not depend on the window system moving
    // the keyboard elsewhere.
    GUILib::postControlNotify(*ratio, GUILib::NotifyEditKillFocus);
    EXPECT_EQ(sentCount("lost_focus"), 1);
    // The text goes out as typed, 2.5, not in the two-decimal form the page showed at first.
    EXPECT_EQ(routes->sentParameters.back(), (Strings { document->getTitle(), "Ratio (PPR)_4", "2.5" }));
    // Three changes and one loss of focus; an answer taken for an edit would add to them.
    EXPECT_EQ(routes->sent.size(), 4u);
    EXPECT_EQ(document->valueEdits, 3);
    GuiTest::saveScreenshot(*frame, "config_view_engine");
}

// What an engine page asks first follows how its document was opened, whatever command the
// ribbon ran last.
TEST_F(ConfigView, FirstRequestsFollowHowTheDocumentWasOpened)
{
    ui.setCurrentMenuId(10003); // "Load from File", run for some other document
    open("New", 3, 9, DocumentOrigin_e::NewConfig);
    EXPECT_EQ(routes->sent, (Strings { "controls", "all_data" }));
    open("Read", 3, 9, DocumentOrigin_e::FromDevice);
    EXPECT_EQ(routes->sent, (Strings { "controls" })) << "read from a device that is gone: no values";

    // A file's text: the selected data of another document.
    const std::string source = routes->createConfigDocument("Source", 0, 3, 9, false);
    // This document has no view, so the data answer is kept in others, from where it serves as a
    // file's text below.
    TestDocument sourceDocument(routes, source, DocumentOrigin_e::NewConfig);
    std::string body;
    routes->dispatch("api/Config/selected_data", "get", body, { source });
    ASSERT_FALSE(sourceDocument.others.empty());
    const std::string name = routes->createConfigDocument("File", 0, 3, 9, false);
    documents.push_back(std::make_unique<TestDocument>(routes, name, DocumentOrigin_e::FromFile));
    document = documents.back().get();
    // Has to be in place before the first update, during which this text is sent on with
    // SetConfigData.
    document->selectedData = sourceDocument.others.back();
    auto* view = new CQuorvelinToolkitView(frame, *document, ui, routes);
    document->view = view;
    routes->sent.clear();
    EXPECT_TRUE(view->onInitialUpdate());
    // The file's text goes in between the description and the values, so that all_data reads the
    // document after it was loaded.
    EXPECT_EQ(routes->sent, (Strings { "controls", "SetConfigData", "all_data" }));
    EXPECT_TRUE(ShellTest::shownBoxes().empty());

    // A file the controller cannot read is reported to the document: the requests go on.
    ui.setCurrentMenuId(10001);
    // Base model 1 is a gateway, so bind_data stands among the requests here, ahead of the file's
    // text.
    const std::string broken = routes->createConfigDocument("Broken", 0, 1, 3, false);
    documents.push_back(std::make_unique<TestDocument>(routes, broken, DocumentOrigin_e::FromFile));
    document = documents.back().get();
    document->selectedData = "not a configuration";
    view = new CQuorvelinToolkitView(frame, *document, ui, routes);
    document->view = view;
    routes->sent.clear();
    EXPECT_TRUE(view->onInitialUpdate());
    EXPECT_EQ(routes->sent, (Strings { "controls", "bind_data", "SetConfigData", "all_data" }));
    // The failure comes through the document's onError and not as a box, and all_data was still
    // sent after it.
    EXPECT_EQ(document->errors.size(), 1u);
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

TEST_F(ConfigView, AFailedDescriptionIsShownAndCanBeAskedAgain)
{
    // The controller has no document of this name yet: openView makes only the observer and the
    // view, so the request for the description fails.
    CQuorvelinToolkitView* view = openView("Not yet (Offline)", DocumentOrigin_e::NewConfig);
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Device Configuration");
    EXPECT_TRUE(view->isInitialising());
    EXPECT_EQ(routes->sent, (Strings { "controls" })) << "nothing else is asked";
    ASSERT_NE(view->retryButton(), nullptr);
    EXPECT_TRUE(view->retryButton()->IsShown());

    // Creates the document under the very name the view already asked for, so that the retry finds
    // it.
    ASSERT_EQ(routes->createConfigDocument("Not yet", 0, 1, 3, false), "Not yet (Offline)");
    routes->sent.clear();
    wxCommandEvent retry(wxEVT_BUTTON, view->retryButton()->GetId());
    retry.SetEventObject(view->retryButton());
    view->retryButton()->GetEventHandler()->ProcessEvent(retry);
    EXPECT_EQ(routes->sent, (Strings { "controls", "bind_data", "all_data" }));
    EXPECT_FALSE(view->isInitialising());
    EXPECT_FALSE(view->retryButton()->IsShown());
    EXPECT_NE(control<QuorComboBoxMFC>(view, "Serial Baud Rate"), nullptr);
}

TEST_F(ConfigView, ALaterDescriptionReplacesThePageAndABadOneIsReported)
{
    CQuorvelinToolkitView* view = open("Bridge", 1, 3);
    const std::size_t controls = view->controls().controlCount();
    // Turns null when the window is destroyed, where a plain pointer would be left dangling and
    // could not be tested.
    wxWeakRef<wxWindow> firstBaud = view->controls().findControl("Serial Baud Rate");
    std::string body;
    // Sent as a plain route and not by the view; the answer reaches drawDynamicControls through
    // the document, as the first one did.
    routes->dispatch("api/Config/controls", "get", body, { document->getTitle() });
    // Lets windows whose removal waits for the event loop go before firstBaud is checked.
    GuiTest::pumpOnce();
    EXPECT_EQ(view->controls().controlCount(), controls) << "not laid over the old ones";
    EXPECT_FALSE(firstBaud) << "the earlier controls went";
    // The first page's button had id 20001; a count begun again from there would give the new list
    // a low number once more.
    EXPECT_GT(view->controls().findControl("Serial Baud Rate")->GetId(), 20007) << "ids go on counting";
    auto* family = dynamic_cast<KTRDeviceView*>(view->deviceView());
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->tabs()->GetPageCount(), 2u);
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return family->pgnGrid()->GetNumberRows() > 1; }))
        << "the new list shows the table the old one showed";

    // A description the layout cannot read: the error box, the controls placed before stay.
    view->drawDynamicControls(parseJson(R"({"global_controls": [
        {"control_name": "Choose a new base configuration", "control_type": "button", "control_max_string_len": "32"},
        {"control_name": "Serial Baud Rate", "control_type": "combobox"}]})"),
        1);
    // The second entry above lacks the control_max_string_len that the first has, so the layout
    // stops there with the button already placed. A single box also means that the redraw before
    // it raised none.
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Device Configuration");
    // rfind with position 0 tests the start of the text only; the reason that follows is left
    // open.
    EXPECT_EQ(ShellTest::shownBoxes()[0].text.rfind("invalid JSON with Error: '", 0), 0u);
    EXPECT_NE(view->controls().findControl("Choose a new base configuration"), nullptr);

    // No family for the model: nothing is drawn and the page stays.
    view->drawDynamicControls(ptree(), 2);
    // This is still the button of the broken description: a model without a family leaves even a
    // half laid out page as it is.
    EXPECT_NE(view->controls().findControl("Choose a new base configuration"), nullptr);
}

} // namespace

} // namespace config_view_test_cases
