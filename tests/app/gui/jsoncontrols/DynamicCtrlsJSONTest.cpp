// The controls of a configuration page built from the descriptions and data the Config
// controller hands out for real documents, driven as windows.
#include "app/config/documents/DocumentJson.h"
#include "app/gui/jsoncontrols/ControlNotify.h"
#include "app/gui/jsoncontrols/DynamicCtrlsJSON.h"
#include "app/gui/jsoncontrols/QuorButtonCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorStaticMFC.h"
#include "app/gui/jsoncontrols/TextMeasure.h"
#include "app/gui/support/GuiTestSupport.h"
#include "app/gui/support/KeyTyping.h"
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/UserFolders.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <wx/frame.h>

namespace dynamic_ctrls_json_test_cases {

namespace {

using boost::property_tree::ptree;
using GUILib::DynamicCtrlsJSON;

// Offline documents of the Config controller, asked through the route handler as the program
// asks it.
class ConfigDocuments {
public:
    ConfigDocuments() { handler->init(runtimeManager, false); }
    ~ConfigDocuments()
    {
        // m_replies is declared after handler and so destroyed before it; every observer is taken
        // off here, while both still exist.
        for (const std::string& name : m_names)
            handler->removeNamedObserver("Config", name, &m_replies);
    }
    // base model 1: a gateway; 3: the engine monitor.
    std::string open(const std::string& description, int baseModelId, int translateType)
    {
        const std::string name = handler->createConfigDocument(description, 0, baseModelId, translateType, false);
        // Observed from the moment the document exists, so that get finds its replies in
        // m_replies; the name is kept for the destructor.
        handler->addNamedObserver("Config", name, &m_replies);
        m_names.push_back(name);
        return name;
    }
    // The last reply of a body-form get.
    ptree get(const std::vector<std::string>& parameters)
    {
        std::string body;
        // The answer does not come back through body: it reaches m_replies as an observer's
        // notification, and the newest one is parsed.
        handler->dispatch("api/Config", "get", body, parameters);
        const auto data = m_replies.taken(m_replies.data);
        // No reply gives an empty tree. A caller that then asks for a child with get_child gets an
        // exception, which fails the test.
        return data.empty() ? ptree() : parseJson(data.back());
    }

    // Declared first, so it is set up before the runtime manager and the handler are made and goes
    // after them.
    UserFolders folders;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();

private:
    RecordingAppDataObserver m_replies;
    std::vector<std::string> m_names;
};

// Counts the notifications that reach the page, by control id and code.
struct Notices {
    // In order of arrival, so back() is the latest notification.
    std::vector<std::pair<int, unsigned>> seen;
    void attach(wxWindow* page)
    {
        // Command events travel up from a control to its parents, so one binding on the frame
        // hears all controls on it. The lambda keeps this, so the Notices must stay where it is
        // for as long as the page can send events.
        page->Bind(GUILib::EVT_CONTROL_NOTIFY,
            [this](wxCommandEvent& event) { seen.emplace_back(event.GetId(), static_cast<unsigned>(event.GetInt())); });
    }
    int count(unsigned code) const
    {
        int n = 0;
        for (const auto& notice : seen)
            n += notice.second == code ? 1 : 0;
        return n;
    }
};

// A test frame with a holder of controls on it. A test builds the controls from a description,
// either a real document's or a JSON text of its own, then feeds data to the holder and looks at
// the windows, at the holder's answers and at the notifications that reached the frame.
class PageControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = GuiTest::makeTestFrame(wxSize(640, 360));
        notices.attach(frame);
    }
    void TearDown() override
    {
        // The holder goes first, while the frame and the controls it owns are still there.
        // Destroying a frame is put off until events are handled, hence the pump at the end.
        holder.reset();
        frame->Destroy();
        GuiTest::pumpEvents();
    }

    // Places the description's labels and controls row by row, as a page does: register, then
    // create with the id just handed out.
    void build(const ptree& list)
    {
        // The top of the current row. A label leaves it alone, so the control that follows lands
        // beside it: a label at 11 and its control at 8, then the next pair at 51 and 48.
        int y = 8;
        for (const auto& [unused, entry] : list) {
            const std::string type = entry.get<std::string>("control_type");
            if (type == "labe") {
                auto* label = new QuorStaticMFC();
                // Registering hands out the id that create needs, so lastControlId must be read
                // before anything else is registered.
                holder->addControl(label);
                label->create(wxString::FromUTF8(entry.get<std::string>("name")), frame, holder->lastControlId(),
                    wxPoint(8, y + 3), wxSize(textWidth(frame, entry.get<std::string>("name")), 19));
                continue;
            }
            const std::string name = entry.get<std::string>("control_name");
            // Room for the longest text plus 25 pixels. With 6 characters at an average of 8.5
            // pixels this is 51 + 25 = 76; only the product is cut to a whole number.
            const int width = static_cast<int>(entry.get<int>("control_max_string_len") * averageCharWidth(frame)) + 25;
            const wxPoint at(260, y);
            if (type == "combobox") {
                auto* combo = new QuorComboBoxMFC();
                holder->addNamedControl(combo, name);
                combo->create(frame, holder->lastControlId(), at, wxSize(width, -1));
            } else if (type == "editbox") {
                auto* edit = new QuorEditBoxMFC(true);
                holder->addNamedControl(edit, name);
                edit->create(frame, holder->lastControlId(), at, wxSize(width + 20, 20));
            } else if (type == "progressbar") {
                auto* bar = new QuorProgressCtrlMFC();
                holder->addNamedControl(bar, name);
                bar->create(frame, holder->lastControlId(), at, wxSize(width + 20, 20));
            } else if (type == "button") {
                auto* button = new QuorButtonCtrlMFC();
                holder->addNamedControl(button, name);
                button->create(wxString::FromUTF8(name), frame, holder->lastControlId(), at, wxSize(width + 20, 32));
            }
            // Reached by an entry of an unknown type too: it creates nothing and takes no id, but
            // leaves an empty row.
            y += 40;
        }
        GuiTest::pumpEvents();
    }
    // Null when the name is unknown and also when it belongs to another kind of control, so tests
    // check the result or rely on a description they wrote themselves.
    template <typename T> T* control(const std::string& name) { return dynamic_cast<T*>(holder->findControl(name)); }
    static ptree dataList(const std::string& json) { return parseJson(json); }

    ConfigDocuments documents;
    wxWindow* frame = nullptr;
    Notices notices;
    std::unique_ptr<DynamicCtrlsJSON> holder = std::make_unique<DynamicCtrlsJSON>();
};

// The gateway's global controls: a button, the load bar, the baud rate and P-code lists, each
// but the button after its label.
TEST_F(PageControls, AGatewayPageTakesIdsInOrderAndShowsItsData)
{
    const std::string name = documents.open("Bridge", 1, 3);
    build(documents.get({ "controls", name }).get_child("global_controls"));

    // Ids count up by one in the order of the description: the button is 20001, then label and
    // control take turns, which puts the named controls on 20003, 20005 and 20007.
    EXPECT_EQ(holder->controlName(20001), "Choose a new base configuration") << "the first control gets 20001";
    EXPECT_EQ(holder->controlName(20002), "") << "a label takes an id but no name";
    EXPECT_EQ(holder->controlName(20003), "Estimated NMEA 0183 Transmit Load");
    EXPECT_EQ(holder->controlName(20005), "Serial Baud Rate");
    EXPECT_EQ(holder->controlName(20007), "QVN P-Codes");
    EXPECT_EQ(holder->lastControlId(), 20007);
    EXPECT_EQ(holder->findControl("Nowhere"), nullptr);
    auto* baud = control<QuorComboBoxMFC>("Serial Baud Rate");
    ASSERT_NE(baud, nullptr);
    EXPECT_FALSE(baud->IsShown()) << "a list waits for its data to be shown";

    holder->applyControlsData(documents.get({ "all_data", name }));
    GuiTest::pumpEvents();
    EXPECT_TRUE(baud->IsShown());
    ASSERT_FALSE(baud->values().empty());
    // The text on the screen is compared with the value behind the same index, so the two lists
    // must stay in step.
    EXPECT_EQ(baud->GetString(static_cast<unsigned>(baud->GetSelection())).utf8_string(),
        baud->values()[static_cast<std::size_t>(baud->GetSelection())]);
    auto* load = control<QuorProgressCtrlMFC>("Estimated NMEA 0183 Transmit Load");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->getRange(false), 200);
    // The colour is worked out from the position the bar really took, since the load depends on
    // the document's own data.
    EXPECT_EQ(load->getBarColour(), QuorProgressCtrlMFC::colourOf(load->getPos()));
    EXPECT_TRUE(control<QuorButtonCtrlMFC>("Choose a new base configuration")->IsShown());

    // A change answers with the controls it touches: the new rate is selected.
    holder->applyControlsData(documents.get({ "change_data", name, "Serial Baud Rate", " 9600" }));
    // The leading blank belongs to the value: entries are matched exactly, so "9600" without it
    // would select nothing.
    EXPECT_EQ(baud->GetString(static_cast<unsigned>(baud->GetSelection())).utf8_string(), " 9600");
    // Covers both rounds of data above, the full set and the answer to the change.
    EXPECT_TRUE(notices.seen.empty()) << "data is not an action of the user";
    GuiTest::saveScreenshot(GuiTest::captureWindow(frame), "jsoncontrols_gateway_page");
}

TEST_F(PageControls, AnEnginePageFillsEditBoxesWithoutCountingItAsTyping)
{
    const std::string name = documents.open("Engine room", 3, 9);
    // The groups are taken from the end of the list below: the second to last one holds the row
    // wanted.
    const ptree groups = documents.get({ "controls", name }).get_child("groups");
    // The first tachometer row: instance, parameter, ratio.
    build(std::prev(groups.end(), 2)->second.get_child("controls"));
    auto* ratio = control<QuorEditBoxMFC>("Ratio (PPR)_4");
    ASSERT_NE(ratio, nullptr);

    holder->applyControlsData(documents.get({ "all_data", name }));
    GuiTest::pumpEvents();
    EXPECT_EQ(ratio->GetValue(), "4.00");
    EXPECT_TRUE(ratio->IsShown());
    EXPECT_EQ(notices.count(GUILib::NotifyEditChange), 0) << "a value set from data sends no change";

    // The caret has to stand behind "4.00"; only there would the typed 5 become a third decimal
    // place.
    ratio->SetFocus();
    ratio->SetInsertionPointEnd();
    GuiTest::typeText(*ratio, "5");
    EXPECT_EQ(ratio->GetValue(), "4.00") << "a third place after the point is refused";
    ratio->SetValue("");
    // SetValue sends a text event, unlike ChangeValue, so the list is emptied after it and only
    // the two typed characters are counted.
    notices.seen.clear();
    GuiTest::typeText(*ratio, "12");
    EXPECT_EQ(notices.count(GUILib::NotifyEditChange), 2) << "every typed character is a change";
    ASSERT_FALSE(notices.seen.empty());
    // Hands the latest notification to the holder the way a page would, with the id and code
    // exactly as they arrived.
    EXPECT_TRUE(holder->onCommand(static_cast<unsigned>(notices.seen.back().first), notices.seen.back().second));
    EXPECT_EQ(holder->controlName(notices.seen.back().first), "Ratio (PPR)_4");
    GuiTest::saveScreenshot(GuiTest::captureWindow(frame), "jsoncontrols_engine_row");
}

// Only the notifications a kind of control acts on count; unnamed and unknown ids never do.
TEST_F(PageControls, NotificationsCountByTheKindOfControl)
{
    // Five entries take the ids 20001 to 20005 in this order; 20099 below was never handed out.
    build(dataList(R"([
        {"name": "Rate", "control_type": "labe", "control_name": "labe", "visible": "true"},
        {"control_name": "Rate", "control_type": "combobox", "control_max_string_len": "6"},
        {"control_name": "Level", "control_type": "editbox", "control_max_string_len": "6"},
        {"control_name": "Load", "control_type": "progressbar", "control_max_string_len": "6"},
        {"control_name": "Go", "control_type": "button", "control_max_string_len": "6"}])"));
    struct Case {
        int id;
        unsigned code;
        bool counted;
    };
    // The same code is tried on different kinds: an edit change counts for the edit box and the
    // progress bar but not for the list or the button, and a button click does not count for the
    // bar.
    const Case cases[] = {
        { 20001, GUILib::NotifyComboSelEndOk, false }, // the label: no name
        { 20002, GUILib::NotifyComboSelEndOk, true },
        { 20002, GUILib::NotifyEditChange, false },
        { 20003, GUILib::NotifyEditChange, true },
        { 20003, GUILib::NotifyEditKillFocus, true },
        { 20003, GUILib::NotifyComboSelEndOk, false },
        { 20004, GUILib::NotifyEditChange, true },
        { 20004, GUILib::NotifyButtonClicked, false },
        { 20005, GUILib::NotifyButtonClicked, true },
        { 20005, GUILib::NotifyButtonDoubleClicked, true },
        { 20005, GUILib::NotifyButtonKillFocus, true },
        { 20005, GUILib::NotifyEditChange, false },
        { 20099, GUILib::NotifyButtonClicked, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(holder->onCommand(static_cast<unsigned>(c.id), c.code), c.counted) << c.id << " code " << c.code;
}

TEST_F(PageControls, DataListsSelectWarnAndStopAtAMalformedEntry)
{
    build(dataList(R"([
        {"control_name": "Rate", "control_type": "combobox", "control_max_string_len": "6"},
        {"control_name": "Mode", "control_type": "combobox", "control_max_string_len": "6"},
        {"control_name": "Load", "control_type": "progressbar", "control_max_string_len": "6"},
        {"control_name": "Level", "control_type": "editbox", "control_max_string_len": "6"}])"));
    auto* rate = control<QuorComboBoxMFC>("Rate");
    auto* mode = control<QuorComboBoxMFC>("Mode");
    auto* load = control<QuorProgressCtrlMFC>("Load");
    auto* level = control<QuorEditBoxMFC>("Level");

    // "Nobody" names no control and is passed over without ending the round, which the Load entry
    // after it proves.
    holder->applyControlsData(dataList(R"({"controls_data": [
        {"control_name": "Rate", "size": "2", "values": [{"value": "4800"}, {"value": "9600"}],
         "cur_selection": "9600", "warnings": "0", "visible": "true"},
        {"control_name": "Mode", "size": "2", "values": [{"value": "Off"}, {"value": "On"}],
         "cur_selection": "on", "warnings": "1", "visible": "true"},
        {"control_name": "Nobody", "value": "1"},
        {"control_name": "Load", "min": "0", "max": "150", "value": "100.7", "visible": "true"}]})"));
    EXPECT_EQ(rate->GetSelection(), 1);
    // Matched exactly: a text that is none of the values is shown as it is, with none selected.
    EXPECT_EQ(mode->GetSelection(), wxNOT_FOUND);
    // "on" differs from the entry "On" by case alone and is still not taken for it.
    EXPECT_EQ(mode->GetValue(), "on");
    EXPECT_TRUE(holder->hasWarnings());
    // The fraction is cut off, not rounded: 100.7 gives 100, not 101.
    EXPECT_EQ(load->getPos(), 100);
    EXPECT_EQ(load->getBarColour(), QuorProgressCtrlMFC::kYellow);

    // Warnings come only from the lists named in the latest data.
    holder->applyControlsData(dataList(R"({"controls_data": [
        {"control_name": "Rate", "size": "0", "values": "", "cur_selection": "", "warnings": "0", "visible": "true"}]})"));
    // Mode had brought the warning and is not named this time, while Rate reports none, so nothing
    // is left of the earlier count.
    EXPECT_FALSE(holder->hasWarnings());
    EXPECT_EQ(rate->GetCount(), 0u);
    EXPECT_TRUE(rate->values().empty());

    // Positions past the maximum (a negative one too) show the maximum.
    struct LoadCase {
        const char* value;
        int position;
        std::uint32_t colour;
    };
    // Together with the 100 above, these place the colour changes: green at 95, yellow at 100 and
    // 110, red at 150. The bar ends at 150, so 200 and -5 are both shown there.
    const LoadCase loads[] = { { "95", 95, QuorProgressCtrlMFC::kGreen }, { "110", 110, QuorProgressCtrlMFC::kYellow },
        { "200", 150, QuorProgressCtrlMFC::kRed }, { "-5", 150, QuorProgressCtrlMFC::kRed } };
    for (const LoadCase& c : loads) {
        // The value stands last in the entry, so the text can be cut there and closed again behind
        // it.
        holder->applyControlsData(dataList(std::string(R"({"controls_data": [{"control_name": "Load", "min": "0",
            "max": "150", "visible": "true", "value": ")")
            + c.value + "\"}]}"));
        EXPECT_EQ(load->getPos(), c.position) << c.value;
        EXPECT_EQ(load->getBarColour(), c.colour) << c.value;
    }

    // The second entry lacks "visible": the first is applied, the rest keeps its state.
    holder->applyControlsData(dataList(R"({"controls_data": [
        {"control_name": "Level", "value": "7.5", "visible": "true"},
        {"control_name": "Load", "min": "0", "max": "150", "value": "20"},
        {"control_name": "Mode", "size": "0", "values": "", "cur_selection": "", "warnings": "0", "visible": "false"}]})"));
    EXPECT_EQ(level->GetValue(), "7.5");
    // 150 is what the last round of the loop left; the malformed entry's own 20 was not taken.
    EXPECT_EQ(load->getPos(), 150);
    // The two entries are from the first data. Emptying and hiding Mode was asked for behind the
    // malformed entry and so never happened.
    EXPECT_EQ(mode->GetCount(), 2u);
    // A load that is no number is a bad entry as well.
    holder->applyControlsData(dataList(R"({"controls_data": [
        {"control_name": "Load", "min": "0", "max": "150", "value": "high", "visible": "true"},
        {"control_name": "Level", "value": "1", "visible": "true"}]})"));
    // The bad number stands in front this time, so the 1 meant for Level is not reached.
    EXPECT_EQ(level->GetValue(), "7.5");
    // No list at all changes nothing.
    holder->applyControlsData(ptree());
    EXPECT_EQ(level->GetValue(), "7.5");
}

// A list's values may be a file's or a device's (a gauge of another computer, a device's curve):
// each is shown with its control characters, line breaks and direction controls written out, and
// the value chosen is handed on as the data gives it.
TEST_F(PageControls, AListShowsValuesFromOutsideWrittenOutAndHandsThemOnAsTheyAre)
{
    build(dataList(R"([{"control_name": "Gauge", "control_type": "combobox", "control_max_string_len": "6"}])"));
    auto* gauge = control<QuorComboBoxMFC>("Gauge");
    const auto apply = [&](const std::string& current) {
        holder->applyControlsData(dataList(R"({"controls_data": [{"control_name": "Gauge", "size": "2",
            "values": [{"value": "VDO \u202Eegaug"}, {"value": "Bell\u0007\n"}],
            "cur_selection": ")" + current + R"(", "warnings": "0", "visible": "true"}]})"));
    };
    apply("Bell\\u0007\\n");
    ASSERT_EQ(gauge->GetCount(), 2u);
    // The direction control is shown as six plain characters, a backslash and u202E, and can no
    // longer turn the text around.
    EXPECT_EQ(gauge->GetString(0).utf8_string(), "VDO \\u202Eegaug");
    EXPECT_EQ(gauge->GetString(1).utf8_string(), "Bell\\x07\\n");
    EXPECT_EQ(gauge->GetSelection(), 1);
    // The real bell and line feed come back here, not the written-out form that the list shows for
    // the same entry.
    EXPECT_EQ(gauge->selectedValue(), "Bell\a\n");
    // The three bytes are U+202E in UTF-8. The literal is split because the e of "egaug" is a hex
    // digit and would otherwise be read as part of the escape before it.
    EXPECT_EQ(gauge->values()[0], "VDO \xE2\x80\xAE" "egaug");
    // A value that is none of the entries is shown itself, written out, with none chosen.
    apply("Mine\\u202E\\u0085");
    EXPECT_EQ(gauge->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(gauge->GetValue().utf8_string(), "Mine\\u202E\\u0085");
    // With no entry chosen there is no value to hand on, although the field shows a text.
    EXPECT_EQ(gauge->selectedValue(), "");
}

TEST_F(PageControls, AListWithWarningsIsDrawnOnLightRed)
{
    build(dataList(R"([{"control_name": "Parameter", "control_type": "combobox", "control_max_string_len": "20"}])"));
    // WARN marks the place of the number of warnings. Each use below puts a digit there in a copy
    // before parsing, so both rounds differ in nothing else.
    const std::string entry = R"({"controls_data": [{"control_name": "Parameter", "size": "2",
        "values": [{"value": "Engine Temperature"}, {"value": "Oil Pressure"}], "cur_selection": "Oil Pressure",
        "warnings": "WARN", "visible": "true"}]})";
    auto* combo = control<QuorComboBoxMFC>("Parameter");
    // Handles pending events first, so that the list has been drawn with its new data before it is
    // captured.
    auto redPixels = [&] {
        GuiTest::pumpEvents();
        const wxImage image = GuiTest::captureWindow(combo);
        return GuiTest::countNear(image, wxRect(wxPoint(0, 0), image.GetSize()), 255, 128, 128, 12);
    };
    holder->applyControlsData(dataList(std::string(entry).replace(entry.find("WARN"), 4, "0")));
    // Shows that the list has no such pixels by itself, so those counted below come from the
    // warnings.
    EXPECT_EQ(redPixels(), 0);
    holder->applyControlsData(dataList(std::string(entry).replace(entry.find("WARN"), 4, "2")));
    EXPECT_TRUE(holder->hasWarnings());
    // More than four full lines of pixels: a list 200 wide needs over 800, which a thin border
    // line would not give.
    EXPECT_GT(redPixels(), combo->GetSize().GetWidth() * 4) << "the selection field is light red";
    GuiTest::saveScreenshot(GuiTest::captureWindow(frame), "jsoncontrols_warning_list");
}

TEST_F(PageControls, TheEditBoxKeepsADecimalNumberAsItIsTyped)
{
    build(dataList(R"([{"control_name": "Level", "control_type": "editbox", "control_max_string_len": "8"}])"));
    auto* edit = control<QuorEditBoxMFC>("Level");
    int beeps = 0;
    // Counting takes the place of the sound, so a refused key that warns can be told from one
    // dropped silently.
    edit->setWarningSound([&] { ++beeps; });
    struct Case {
        const char* before;
        long caret;
        const char* typed;
        const char* after;
        int beeps;
    };
    // Each case gives the text, the caret, the keys, the text expected and the number of warnings.
    // In "1.2" with ".." both points are refused one after the other, hence two; a sign before "5"
    // is accepted, before "-5" it would be a second one.
    const Case cases[] = {
        { "", 0, "12.5", "12.5", 0 }, { "1.25", 4, "7", "1.25", 1 }, // a third place after the point
        { "1.2", 3, "..", "1.2", 2 }, // a second point
        { "-5", 0, "3", "-5", 1 }, // nothing in front of the minus sign
        { "5", 1, "-", "5", 1 }, // the sign only at the start
        { "5", 0, "-", "-5", 0 }, { "-5", 0, "-", "-5", 1 }, { "", 0, "-1.5", "-1.5", 0 }, { "4", 1, " ", "4", 1 },
        { "4", 1, "a+/x", "4", 0 }, // letters and other punctuation: silently dropped
        { "4", 1, "\r", "4", 0 }, // Enter: swallowed
    };
    for (const Case& c : cases) {
        // The order matters: setting the text moves the caret, so the caret comes next, and the
        // count starts from zero just before typing.
        edit->ChangeValue(c.before);
        edit->SetInsertionPoint(c.caret);
        beeps = 0;
        GuiTest::typeText(*edit, c.typed);
        EXPECT_EQ(edit->GetValue().utf8_string(), c.after) << c.before << " + " << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.before << " + " << c.typed;
    }
    // Pasting is not filtered.
    edit->ChangeValue("1");
    edit->SetInsertionPointEnd();
    // An event made by hand pastes nothing, so the return value is what counts: false means that
    // no handler kept the event and the control's own handling would get it.
    wxKeyEvent paste(wxEVT_CHAR);
    paste.m_keyCode = 22; // Ctrl+V
    paste.m_controlDown = true;
    paste.SetEventObject(edit);
    EXPECT_FALSE(edit->GetEventHandler()->ProcessEvent(paste)) << "Ctrl+V goes on to the control";
}

TEST_F(PageControls, TheHolderOwnsItsControlsAndSurvivesTheirParent)
{
    build(dataList(R"([
        {"name": "Rate", "control_type": "labe", "control_name": "labe", "visible": "true"},
        {"control_name": "Rate", "control_type": "combobox", "control_max_string_len": "6"},
        {"control_name": "Rate", "control_type": "editbox", "control_max_string_len": "6"}])"));
    // The label counts as well, though it has no name to be found by.
    EXPECT_EQ(holder->controlCount(), 3u);
    EXPECT_NE(dynamic_cast<QuorComboBoxMFC*>(holder->findControl("Rate")), nullptr) << "a taken name keeps its first";
    EXPECT_EQ(holder->controlName(20003), "Rate");
    // The edit box lost the name to the list, so it is fetched by its id. The weak reference turns
    // null once the window is destroyed.
    wxWeakRef<wxWindow> second = frame->FindWindow(20003);
    ASSERT_TRUE(second);
    // Must destroy the windows at once: no events are handled before the checks that follow.
    holder->clear();
    EXPECT_FALSE(second) << "the second control under the name is owned as well";
    EXPECT_EQ(frame->GetChildren().GetCount(), 0u);

    // A parent that goes first takes the windows with it; the holder then has nothing to free.
    build(dataList(R"([{"control_name": "Level", "control_type": "editbox", "control_max_string_len": "6"}])"));
    EXPECT_EQ(holder->lastControlId(), 20004) << "ids go on counting";
    // Stands in for the parent's own destruction of its children. The holder has to notice,
    // because TearDown resets it later and it must not delete the window a second time.
    delete frame->FindWindow(20004);
    EXPECT_EQ(holder->findControl("Level"), nullptr);
    EXPECT_FALSE(holder->onCommand(20004, GUILib::NotifyEditChange));
}

TEST(TextMeasure, WidthsComeFromTheWindowsFont)
{
    // Without a window there is no font to measure with: the average falls back to 10, and a text
    // is 10 wide however long it is.
    EXPECT_DOUBLE_EQ(averageCharWidth(nullptr), 10.0);
    EXPECT_EQ(textWidth(nullptr, "anything"), 10);
    wxWindow* frame = GuiTest::makeTestFrame();
    // These are 62 characters, 26 + 26 letters and 10 digits, the number the average is divided
    // by.
    const int alphabet = textWidth(frame, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_GT(alphabet, 62);
    // Half a pixel is added to the plain average: a width of 434 gives 434 / 62 + 0.5 = 7.5.
    EXPECT_DOUBLE_EQ(averageCharWidth(frame), alphabet / 62.0 + 0.5);
    EXPECT_GT(textWidth(frame, "WWWW"), textWidth(frame, "iiii"));
    const int before = textWidth(frame, "WWWW");
    frame->SetFont(frame->GetFont().Scaled(2.0f));
    // Twice the font size should nearly double the width; one and a half times is asked for, which
    // leaves room for rounding. From 40 pixels it must grow past 60.
    EXPECT_GT(textWidth(frame, "WWWW"), before * 3 / 2);
    frame->Destroy();
    GuiTest::pumpEvents();
}

} // namespace

} // namespace dynamic_ctrls_json_test_cases
