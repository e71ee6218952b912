/*
 * Shows two small tables in a property pane and checks how their values are displayed, edited,
 * validated, written back and refreshed. Most tests call showGrid first, which hands the grid over
 * from another thread and pumps events until the groups exist; rows are then found by table and
 * row index. Edits go through the real in-place editor. What was accepted appears in the table's
 * recorded writes, what was refused or failed may appear in m_reports, so tests look at both.
 */
#include "app/gui/panes/CMFCPropertyGridEditableProperty.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/panes/PropertyTestTable.h"
#include "app/gui/support/GuiTestSupport.h"

#include "common/tables/Grid.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/sizer.h>

#include <thread>

namespace property_pane_test_cases {

namespace {

using GuiLib::CMFCPropertyGridEditableProperty;
using GuiTest::PropertyTestTable;
using Rows = std::vector<PropertyTestTable::Row>;

// Metadata of an editable row that takes integers from 0 to 70. The desc text becomes the help
// text of the row.
const char* kInstanceMeta
    = R"({"write":true,"numeric":true,"desc":"Must be between 0 and 70","min":0,"max":70,"stale":false})";
const char* kTextMeta = R"({"write":true,"numeric":false,"desc":"Max 70 characters","stale":false})";
// write is still true here, so a row with this metadata is read-only because it is stale, not
// because writing is ruled out.
const char* kStaleMeta = R"({"write":true,"numeric":false,"desc":"","stale":true})";

class PropertyPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = GuiTest::makeTestFrame(wxSize(420, 420));
        // The pane is a child of the frame and is destroyed with it, so m_pane is a plain pointer
        // that nobody deletes.
        m_pane = new GuiLib::PropertyPaneMFC(m_frame, 4000);
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->GetSizer()->Add(m_pane, 1, wxEXPAND);
        m_frame->SetSize(420, 420);
        m_frame->Layout();
        // Reports are collected as pairs of text and caption, so tests can check their number and
        // wording. The lambda keeps this, and TearDown destroys the frame while the fixture still
        // exists.
        m_pane->setFailureReporter(
            [this](const std::string& text, const std::string& caption) { m_reports.emplace_back(text, caption); });

        // A row is a name, a value, a unit and metadata. Value and unit are shown together, as in
        // "12.1 V"; these rows have no metadata and so cannot be edited.
        m_product = std::make_shared<PropertyTestTable>("Product Information",
            Rows { { "Model", "Gateway B", "", "" }, { "Status", "Online", "", "" }, { "Supply", "12.1", "V", "" } });
        m_config = std::make_shared<PropertyTestTable>("Configuration",
            Rows { { "Installation 1", "Wheelhouse", "", kTextMeta }, { "Instance", "3", "", kInstanceMeta },
                { "Old value", "7", "", kStaleMeta } },
            true);
        // This order sets the indexes used by the tests: table 0 is m_product and table 1 is
        // m_config.
        m_grid = GuiTest::makeTestGrid({ m_product, m_config });
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // A destroyed frame is deleted during event processing, so events are pumped before the
        // next test makes its own.
        GuiTest::pumpEvents();
    }

    // Hands the grid over from another thread, as the controller does, and lets the GUI run.
    void showGrid()
    {
        std::thread controller([this] { m_pane->onGridChanged(m_grid); });
        controller.join();
        // Waiting for group 1 means the grid needs at least two tables; with one table the wait
        // would fail.
        ASSERT_TRUE(GuiTest::pumpUntil([this] { return m_pane->group(1) != nullptr; }));
    }
    wxPropertyGrid* properties() { return m_pane->propertyGrid()->GetGrid(); }
    wxPGProperty* row(std::size_t table, std::size_t row)
    {
        // The pane names its properties by position: "table_1_row_0" is the "Installation 1" row.
        // A name that does not exist gives null.
        return properties()->GetPropertyByName(wxString::Format("table_%zu_row_%zu", table, row));
    }
    CMFCPropertyGridEditableProperty* editable(std::size_t table, std::size_t index)
    {
        // Null means either that the row is missing or that it is a plain read-only one, which is
        // how tests tell the two kinds of row apart.
        return dynamic_cast<CMFCPropertyGridEditableProperty*>(row(table, index));
    }
    // Types text into the row's in-place editor and takes it over, as the user does.
    void edit(wxPGProperty* property, const wxString& text)
    {
        // Selecting with true also moves the focus into the editor, which exists only while its
        // row is selected.
        properties()->SelectProperty(property, true);
        GuiTest::pumpEvents();
        auto* editor = dynamic_cast<wxTextCtrl*>(properties()->GetEditorControl());
        ASSERT_NE(editor, nullptr);
        editor->SetValue(text);
        // SetValue changes just the text in the editor. The commit is what runs the validation and
        // passes the value on.
        properties()->CommitChangesFromEditor();
        GuiTest::pumpEvents();
    }

    wxWindow* m_frame = nullptr;
    GuiLib::PropertyPaneMFC* m_pane = nullptr;
    std::shared_ptr<PropertyTestTable> m_product;
    std::shared_ptr<PropertyTestTable> m_config;
    std::shared_ptr<CommonLib::Grid> m_grid;
    std::vector<std::pair<std::string, std::string>> m_reports;
};

TEST_F(PropertyPaneTest, GridFromAnotherThreadIsShownAsOneGroupPerTable)
{
    showGrid();
    EXPECT_EQ(m_pane->group(0)->GetLabel(), "Product Information");
    EXPECT_EQ(m_pane->group(1)->GetLabel(), "Configuration");
    EXPECT_EQ(row(0, 2)->GetLabel(), "Supply");
    EXPECT_EQ(row(0, 2)->GetValueAsString(), "12.1 V");
    // Rows without metadata are read-only; rows with it are editable and carry their text.
    EXPECT_EQ(editable(0, 0), nullptr);
    EXPECT_TRUE(row(0, 0)->HasFlag(wxPG_PROP_READONLY));
    ASSERT_NE(editable(1, 1), nullptr);
    EXPECT_TRUE(editable(1, 1)->numeric());
    EXPECT_EQ(editable(1, 1)->maximum(), 70);
    EXPECT_EQ(editable(1, 1)->GetHelpString(), "Must be between 0 and 70");
    // A stale row keeps the editable property type and is only flagged read-only and greyed, so a
    // later update can lift the flag without another kind of row.
    EXPECT_TRUE(editable(1, 2)->stale());
    EXPECT_TRUE(editable(1, 2)->HasFlag(wxPG_PROP_READONLY));
    EXPECT_EQ(editable(1, 2)->GetCell(0).GetFgCol(), wxColour(0x88, 0x88, 0x88));
    properties()->SelectProperty(row(1, 1)); // shows its description below the grid
    GuiTest::saveScreenshot(GuiTest::captureWindow(m_frame), "property_pane");
}

// A device's texts (its model, its installation descriptions, the title of its table) are shown
// with control characters, line breaks and direction controls written out; a row left as it was
// writes nothing back.
TEST_F(PropertyPaneTest, ADevicesTextsAreShownWrittenOut)
{
    // The literal is split before "2" because a hex escape takes in all hex digits that follow:
    // \xAE2 would be read as one escape. The three bytes before it are U+202E, which reverses the
    // direction of text.
    m_product = std::make_shared<PropertyTestTable>("Gateway\x1B[2J",
        Rows { { "Model", "Gateway\nB \xE2\x80\xAE" "2", "", "" }, { "Status", "Online", "", "" },
            { "Supply", "12.1", "V\x07", "" } });
    m_config = std::make_shared<PropertyTestTable>("Configuration",
        Rows { { "Installation 1", "Wheel\x1Bhouse", "", kTextMeta }, { "Instance", "3", "", kInstanceMeta },
            { "Old value", "7", "", kStaleMeta } },
        true);
    // The grid made in SetUp still holds the old tables, so a new one is needed before it is
    // shown.
    m_grid = GuiTest::makeTestGrid({ m_product, m_config });
    showGrid();
    EXPECT_EQ(m_pane->group(0)->GetLabel().utf8_string(), "Gateway\\x1B[2J");
    EXPECT_EQ(row(0, 0)->GetValueAsString().utf8_string(), "Gateway\\nB \\u202E2");
    EXPECT_EQ(row(0, 2)->GetValueAsString().utf8_string(), "12.1 V\\x07");
    EXPECT_EQ(row(1, 0)->GetValueAsString().utf8_string(), "Wheel\\x1Bhouse");
    // Commits exactly the text on display. If it were taken as a change, the single escape byte in
    // the table would be replaced by the four characters \x1B.
    edit(row(1, 0), "Wheel\\x1Bhouse");
    EXPECT_TRUE(m_config->writes().empty());
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PropertyPaneTest, HelpTextsStayInThePaneNotInTheWindowsStatusBar)
{
    // The main window's first status field is narrow: a help text there was cut off.
    auto* frame = dynamic_cast<wxFrame*>(m_frame);
    ASSERT_NE(frame, nullptr);
    frame->CreateStatusBar(2);
    // The text in field 0 is a marker: a help text sent to the status bar would overwrite it.
    frame->SetStatusText("COM port", 0);
    showGrid();
    // One numeric row and one text row with a description, and one read-only row without metadata.
    for (wxPGProperty* shown : { row(1, 1), row(1, 0), row(0, 0) }) {
        properties()->SelectProperty(shown, true);
        GuiTest::pumpEvents();
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "COM port") << shown->GetLabel();
    }
    // Nor does a refusal go there: it is reported whole.
    edit(row(1, 1), "71");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "COM port");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].first, "Value must be between 0 and 70.");
}

TEST_F(PropertyPaneTest, DeviceWithoutDataShowsEveryRowReadOnly)
{
    // This text in a single value turns off editing for the whole table: even "Installation 1",
    // whose metadata allows writing, becomes a plain read-only row.
    m_config->setValue(1, "Not Available");
    showGrid();
    for (std::size_t table = 0; table < 2; ++table)
        for (std::size_t index = 0; index < 3; ++index) {
            EXPECT_EQ(editable(table, index), nullptr);
            EXPECT_TRUE(row(table, index)->HasFlag(wxPG_PROP_READONLY));
        }
}

TEST_F(PropertyPaneTest, AnEditReachesTheTableThroughTheValueColumn)
{
    showGrid();
    edit(row(1, 0), "Engine room");
    ASSERT_EQ(m_config->writes().size(), 1u);
    // The row counts within its own table, not across the grid, so "Installation 1" is row 0.
    EXPECT_EQ(m_config->writes()[0].row, 0u);
    EXPECT_EQ(m_config->writes()[0].column, CMFCPropertyGridEditableProperty::kValueColumn);
    EXPECT_EQ(m_config->writes()[0].text, "Engine room");
    EXPECT_EQ(row(1, 0)->GetValueAsString(), "Engine room");
    EXPECT_FALSE(row(1, 0)->HasFlag(wxPG_PROP_MODIFIED)) << "the table has the value: not shown as changed";
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PropertyPaneTest, NumericRowsTakeOnlyIntegersWithinTheirBounds)
{
    showGrid();
    struct Entry {
        const char* text;
        bool written;
        const char* report; // null: refused or taken without a word
    };
    const char* const outOfBounds = "Value must be between 0 and 70.";
    // An empty entry is refused without a report. 4294967296 is 2 to the power of 32: cut to 32
    // bits it would become 0, which lies within the bounds, so the range has to be checked before
    // any narrowing.
    const Entry entries[] = {
        { "71", false, outOfBounds },
        { "", false, nullptr },
        { "4294967296", false, outOfBounds }, // beyond an int: refused like any value out of bounds
        { "abc", false, "Value must be numeric." },
        { "70", true, nullptr },
    };
    for (const Entry& entry : entries) {
        m_reports.clear();
        const std::size_t before = m_config->writes().size();
        // The value on display before the edit must be back after a refusal; at the start it is
        // "3".
        const wxString shown = row(1, 1)->GetValueAsString();
        edit(row(1, 1), entry.text);
        EXPECT_EQ(m_config->writes().size(), before + (entry.written ? 1 : 0)) << entry.text;
        if (!entry.written) {
            EXPECT_EQ(row(1, 1)->GetValueAsString(), shown) << entry.text;
        }
        // ASSERT is needed because m_reports[0] is read below.
        ASSERT_EQ(m_reports.size(), entry.report ? 1u : 0u) << entry.text;
        if (entry.report) {
            EXPECT_EQ(m_reports[0], std::make_pair(std::string(entry.report), std::string("Invalid Entry")));
        }
    }
    EXPECT_EQ(m_config->writes().back().text, "70");
}

TEST_F(PropertyPaneTest, EveryFailedWriteIsReportedAndTheShownValueRestored)
{
    showGrid();
    m_config->setFailing(true);
    edit(row(1, 0), "Bridge");
    // A second failure right after the first must be reported as well, so the reports are counted
    // below.
    edit(row(1, 0), "Bridge deck");
    ASSERT_EQ(m_reports.size(), 2u);
    for (const auto& [text, caption] : m_reports) {
        EXPECT_EQ(text, "Update property failed");
        // The general message is the text, while the reason given by the table goes into the
        // caption.
        EXPECT_NE(caption.find("Device refused the value"), std::string::npos) << caption;
    }
    EXPECT_EQ(row(1, 0)->GetValueAsString(), "Wheelhouse");
}

TEST_F(PropertyPaneTest, StaleRowsTakeNoEdit)
{
    showGrid();
    // edit() fails without an editor, so this relies on a stale row opening one too. The new text
    // is put into it and committed, and still nothing may be written.
    edit(row(1, 2), "8");
    EXPECT_TRUE(m_config->writes().empty());
    EXPECT_EQ(row(1, 2)->GetValueAsString(), "7");
}

TEST_F(PropertyPaneTest, ValueUpdatesWaitForAnOpenEdit)
{
    showGrid();
    properties()->SelectProperty(row(1, 0), true);
    GuiTest::pumpEvents();
    auto* editor = dynamic_cast<wxTextCtrl*>(properties()->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    // The text is left uncommitted, so the row counts as being edited when the update arrives.
    editor->SetValue("Half typed");

    m_config->setValue(1, "5");
    m_config->setMeta(2, kInstanceMeta); // no longer stale
    m_pane->onDataChanged();
    GuiTest::pumpEvents();
    EXPECT_EQ(row(1, 1)->GetValueAsString(), "3") << "the update is dropped while a row is edited";

    // false lets the editor close even if its text would not pass validation.
    properties()->ClearSelection(false);
    // The earlier update was dropped, not queued, so the pane has to be told again before it reads
    // the new value and metadata.
    m_pane->onDataChanged();
    GuiTest::pumpEvents();
    EXPECT_EQ(row(1, 1)->GetValueAsString(), "5");
    EXPECT_FALSE(editable(1, 2)->stale()) << "the flag comes from the same metadata as when the row was made";
}

TEST_F(PropertyPaneTest, AGroupWhoseRowCountChangedIsRebuiltInItsPlace)
{
    showGrid();
    // The grid and table objects stay the same and only the number of rows grows from 3 to 4,
    // which makes the pane rebuild the group instead of refreshing its values.
    m_config->setRows({ { "Installation 1", "Wheelhouse", "", kTextMeta }, { "Instance", "3", "", kInstanceMeta },
        { "Old value", "7", "", kStaleMeta }, { "Added", "new", "", "" } });
    // The table counts how often it is read; the same count afterwards shows that the pane left
    // the unchanged table alone.
    const int productReads = m_product->reads();
    m_pane->onDataChanged();
    GuiTest::pumpEvents();
    ASSERT_NE(m_pane->group(1), nullptr);
    EXPECT_EQ(m_pane->group(1)->GetChildCount(), 4u);
    // Index 1 shows that the new group took the old one's place behind "Product Information".
    EXPECT_EQ(m_pane->group(1)->GetIndexInParent(), 1);
    EXPECT_EQ(row(1, 3)->GetLabel(), "Added");
    EXPECT_EQ(m_product->reads(), productReads) << "other tables are not looked at";
}

TEST_F(PropertyPaneTest, GridHandedOverWhileTheGuiReadsIt)
{
    // Observers may be told from several threads at once; the pane keeps one whole grid.
    std::vector<std::thread> controllers;
    for (int i = 0; i < 4; ++i)
        controllers.emplace_back([this] {
            // The four threads only read m_grid, which needs no lock; what is contended is the
            // grid kept inside the pane.
            for (int n = 0; n < 200; ++n)
                m_pane->onGridChanged(m_grid);
        });
    // The pane may have no grid before the first one arrives. Calling grid() twice works because
    // no thread hands over null, so a grid once set is not taken away in between.
    for (int n = 0; n < 200; ++n)
        EXPECT_TRUE(!m_pane->grid() || m_pane->grid()->tableCount() == 2);
    for (std::thread& controller : controllers)
        controller.join();
    GuiTest::pumpEvents();
    // After 800 handovers the group has its 3 rows once, not several times over.
    EXPECT_EQ(m_pane->group(1)->GetChildCount(), 3u);
}

// The window empties the pane when the device it shows is listed no more; meanwhile the device
// list's thread may hand the properties of the device it chose in that one's place. Those stay.
TEST_F(PropertyPaneTest, EmptyingWhatWasLookedAtKeepsAGridHandedSince)
{
    showGrid();
    const std::shared_ptr<CommonLib::IGrid> lookedAt = m_pane->grid();
    const std::shared_ptr<CommonLib::Grid> chosenMeanwhile = GuiTest::makeTestGrid({ m_product });
    std::thread list([&] { m_pane->onGridChanged(chosenMeanwhile); });
    // Joining first makes sure the new grid has arrived before the replacement below is tried.
    list.join();
    // The replacement happens only if the pane still holds the grid passed first. It now holds
    // chosenMeanwhile, so the call returns false and changes nothing.
    EXPECT_FALSE(m_pane->replaceGridIfShown(lookedAt, std::make_shared<CommonLib::Grid>("Empty")));
    EXPECT_EQ(m_pane->grid(), chosenMeanwhile);
    // The grid chosen meanwhile has a single table, so the disappearance of group 1 tells that it
    // is on display.
    ASSERT_TRUE(GuiTest::pumpUntil([this] { return m_pane->group(0) != nullptr && m_pane->group(1) == nullptr; }));

    // Nothing handed since: the grid looked at goes.
    EXPECT_TRUE(m_pane->replaceGridIfShown(chosenMeanwhile, std::make_shared<CommonLib::Grid>("Empty")));
    // The replacing grid has no tables, so group 0 goes as well once events are pumped.
    EXPECT_TRUE(GuiTest::pumpUntil([this] { return m_pane->group(0) == nullptr; }));
}

} // namespace

} // namespace property_pane_test_cases
